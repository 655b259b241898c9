/*
 * A frameless tool window that stays on top and shows the current lyrics. It has two modes: a
 * scrolling mode drawn by the window itself, and a read-only text box holding the whole lyric
 * text. In scrolling mode each step call composes one frame into an image and schedules a repaint,
 * and paintEvent only copies that image. A key of everything the picture depends on lets a step
 * with an unchanged picture return early. Each line's prepared text is cached per timeline
 * snapshot and built on first use. The window has its own context menu and moves and resizes on
 * mouse drags, asking the window system first and doing it by hand where that fails.
 */
#include "app/lyrics/minilyricswindow.h"

#include "app/a11y/announcer.h"
#include "app/lyrics/sunglineaccessible.h"
#include "core/config/configdocument.h"
#include "core/config/skins.h"
#include "core/lyrics/colourschemes.h"
#include "core/lyrics/lrcparser.h"
#include "core/lyrics/lyrics.h"
#include "core/lyrics/scrolllayout.h"
#include "core/lyrics/timelineentry.h"
#include "core/ports/desktop.h"
#include "core/ports/prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <system_error>

namespace tb::gui {

namespace {

// The start size is also the size that "恢复面板到原始大小" goes back to, and 320 is the least width
// resizeEvent allows.
constexpr int kStartWidth = 320;
constexpr int kStartHeight = 180;
constexpr int kLeastHeight = 100;
// How close to an edge a press resizes instead of moving the window.
constexpr int kBorder = 4;

// Only red, green and blue are taken, so the colour is always opaque.
QColor colourOf(const config::Colour& c) {
    return QColor(c.red(), c.green(), c.blue());
}

// Lists fallback families in order, so text with CJK characters still finds a font.
QFont lyricFace() {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("宋体"), QStringLiteral("SimSun")});
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace

// font_ reads parts_ after it has been moved in, which only works while parts_ is declared before
// font_.
MiniLyricsWindow::MiniLyricsWindow(MiniLyricsParts parts, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      parts_(std::move(parts)),
      font_(lyricFont(parts_.fontSize)) {
    const QFontMetrics metrics(font_);
    lineHeight_ = metrics.height() + 2;
    SungLineAccessible::installFactory();
    setObjectName(QStringLiteral("TForm3"));
    announcer_ = new a11y::Announcer(this);
    setWindowTitle(QStringLiteral("LyrafonMini歌词秀"));
    // The frame covers every pixel: nothing may blank it between steps.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setMouseTracking(true);
    // This colour stays the background until a colour scheme switches it to black.
    background_ = palette().color(QPalette::Window);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("lrc_memo"));
    memo_->setReadOnly(true);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont memoFont = lyricFace();
    memoFont.setPixelSize(13);
    memo_->setFont(memoFont);
    // The window's own menu serves the text box too.
    memo_->setContextMenuPolicy(Qt::NoContextMenu);
    memo_->hide();

    buildMenu();
    setMinimumSize(kStartWidth, kLeastHeight);
    resize(kStartWidth, kStartHeight);

    if (auto* lyrics = parts_.lyrics) {
        // The lyrics measure text widths in this window's font through this callback. It captures
        // this, so the destructor clears it.
        lyrics->setMeasure([this](const QString& entry) { return measure(entry); });
        connect(lyrics, &lyrics::Lyrics::windowWidthChanged, this, &MiniLyricsWindow::applyWidth);
        connect(lyrics, &lyrics::Lyrics::textChanged, this, [this](const QString& text) {
            // Line breaks are turned into plain newlines before the text reaches the text box. The
            // copy is needed because replace changes the string in place.
            memo_->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            // New lyrics show at once, also while nothing plays to step them.
            redraw();
        });
        memo_->setPlainText(lyrics->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        applyWidth(lyrics->windowWidth());
    }
}

MiniLyricsWindow::~MiniLyricsWindow() {
    // Stops the lyrics calling measure on a window that no longer exists.
    if (parts_.lyrics)
        parts_.lyrics->setMeasure({});
}

QFont MiniLyricsWindow::lyricFont(int pointSize) {
    QFont font = lyricFace();
    font.setPointSize(pointSize);
    return font;
}

int MiniLyricsWindow::measure(const QString& entry) const {
    return QFontMetrics(font_).horizontalAdvance(entry);
}

void MiniLyricsWindow::centreOver(const QWidget& other) {
    // Once only: afterwards the window stays where the user put it.
    if (placed_)
        return;
    placed_ = true;
    // Centres the frame on the other window. For example, a centre of (500,400) with a 320×180
    // window puts the top-left corner at (340,310).
    move(other.frameGeometry().center() - QPoint(width() / 2, height() / 2));
}

bool MiniLyricsWindow::textMode() const {
    return !memo_->isHidden();
}

void MiniLyricsWindow::buildMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("lrc_memu"));
    auto item = [this](const char* name, const QString& caption) {
        QAction* action = menu_->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    connect(item("N4", QStringLiteral("复制到剪贴板")), &QAction::triggered, this,
            &MiniLyricsWindow::copyText);
    menu_->addSeparator()->setObjectName(QStringLiteral("N5"));
    modeItem_ = item("N8", QStringLiteral("切换歌词秀方式"));
    connect(modeItem_, &QAction::triggered, this, &MiniLyricsWindow::switchMode);

    schemes_ = new QMenu(QStringLiteral("选择配色方案"), menu_);
    schemes_->setObjectName(QStringLiteral("peise"));
    schemes_->menuAction()->setObjectName(QStringLiteral("peise"));
    menu_->addMenu(schemes_);
    // The item's data keeps the raw name, which chooseScheme and showSchemeCheck compare against
    // the style. Only the caption has its ampersands doubled.
    for (const QString& name : lyrics::splitSchemeNames(parts_.styleNames)) {
        // "&&" keeps the caption free of accelerator letters.
        QAction* scheme = schemes_->addAction(QString(name).replace(u'&', QStringLiteral("&&")));
        scheme->setData(name);
        scheme->setCheckable(true);
        scheme->setChecked(parts_.look && name == parts_.look->style);
        connect(scheme, &QAction::triggered, this, [this, scheme] { chooseScheme(scheme); });
    }

    connect(item("N6", QStringLiteral("恢复面板到原始大小")), &QAction::triggered, this,
            [this] { resize(kStartWidth, kStartHeight); });
    menu_->addSeparator()->setObjectName(QStringLiteral("N2"));
    connect(item("N1", QStringLiteral("打开歌词所在目录")), &QAction::triggered, this,
            &MiniLyricsWindow::openLyricFolder);
    connect(item("N3", QStringLiteral("从服务器重新下载歌词")), &QAction::triggered, this, [this] {
        if (parts_.lyrics)
            parts_.lyrics->redownload();
    });
    menu_->addSeparator()->setObjectName(QStringLiteral("N10"));
    connect(item("N11", QStringLiteral("关闭歌词秀")), &QAction::triggered, this, &QWidget::close);
    connect(menu_, &QMenu::aboutToShow, this, &MiniLyricsWindow::updateModeItem);
}

void MiniLyricsWindow::updateModeItem() {
    // The caption names the mode that a click would switch to.
    modeItem_->setText(textMode() ? QStringLiteral("切换到滚动模式") : QStringLiteral("切换到文本模式"));
}

void MiniLyricsWindow::showSchemeCheck() {
    const QString style = parts_.look ? parts_.look->style : QString();
    for (QAction* scheme : schemes_->actions())
        scheme->setChecked(scheme->data().toString() == style && !style.isEmpty());
}

void MiniLyricsWindow::step(int positionMs) {
    // The position is stored even while hidden or in text mode, so redraw and showEvent can draw
    // it later.
    position_ = positionMs;
    if (!isVisible() || textMode())
        return;
    // Without lyrics an empty list is used, so n is 0 and the frame is only the background.
    auto timeline = parts_.lyrics ? parts_.lyrics->timeline().snapshot()
                                  : std::make_shared<const lyrics::TimelineEntries>();
    const int h = lineHeight_;
    const int w = width();
    const int hw = height();
    // Composed at the screen's own resolution, so a 2× screen gets sharp text, not a stretched frame.
    const qreal dpr = devicePixelRatioF();
    if (parts_.look && !parts_.look->style.isEmpty())
        background_ = Qt::black;
    const QColor normal = parts_.look ? colourOf(parts_.look->normal) : QColor(Qt::black);
    const QColor current = parts_.look ? colourOf(parts_.look->current) : QColor(Qt::blue);
    const int n = int(timeline->size());
    // From its use here, layout.k - 1 is the sung line, cx is the centre column and line j's top
    // is y0 + j*h. With no lines the layout is default-built.
    const lyrics::ScrollLayout layout =
        n > 0 ? lyrics::scrollLayout(*timeline, positionMs, h, w, hw) : lyrics::ScrollLayout{};
    // The timeline is keyed by address, and the screen ratio and colours are part of the key, so a
    // scheme change or a move to another screen recomposes the frame.
    const FrameKey key{
        timeline.get(), w, hw, layout.k, layout.cx, layout.y0, dpr, background_.rgb(), normal.rgb(),
        current.rgb()};
    // The same picture as on screen: neither composed nor repainted again.
    if (key == drawn_ && timeline == linesOf_)
        return;
    // A new snapshot drops every cached line and leaves n empty slots, which line fills on demand.
    if (timeline != linesOf_) {
        lines_.clear();
        lines_.resize(n);
        linesOf_ = timeline;
    }
    drawn_ = key;
    // Screen readers read the sung line as the window's text, and say each new one.
    const QString sung =
        n > 0 && layout.k > 0 ? timeline->at(layout.k - 1).text.left(lyrics::kMaxDrawnChars) : QString();
    // announce decides whether the line is new, and only then is it spoken.
    if (SungLineAccessible::announce(*this, sung))
        announcer_->say(sung);
    // For example, 320×180 at a ratio of 1.5 gives a 480×270 image.
    const QSize pixels(qRound(w * dpr), qRound(hw * dpr));
    // The image is only reallocated when its pixel size or ratio changes; otherwise it is
    // refilled.
    if (frame_.size() != pixels || frame_.devicePixelRatio() != dpr) {
        frame_ = QImage(pixels, QImage::Format_RGB32);
        frame_.setDevicePixelRatio(dpr);
    }
    frame_.fill(background_);

    if (n > 0) {
        QPainter painter(&frame_);
        painter.setFont(font_);
        // Only the lines that reach into the frame are drawn, and no line further than
        // its first characters: a step costs the same however long the lyrics are.
        const int first = std::max(0, (-layout.y0) / h - 1);
        const int last = std::min(n - 1, (hw - layout.y0) / h + 1);
        for (int j = first; j <= last; ++j) {
            const Line& text = line(j);
            painter.setPen(j == layout.k - 1 ? current : normal);
            // Each line is centred on cx using its cached width.
            painter.drawStaticText(layout.cx - text.width / 2, layout.y0 + j * h, text.text);
        }
    }
    // Only schedules paintEvent, which copies frame_ to the screen.
    update();
}

// j must lie between 0 and n-1 of linesOf_. The text is prepared once with font_ and then reused
// by every later step.
const MiniLyricsWindow::Line& MiniLyricsWindow::line(int j) {
    std::unique_ptr<Line>& slot = lines_[size_t(j)];
    if (!slot) {
        slot = std::make_unique<Line>();
        const QString text = linesOf_->at(j).text.left(lyrics::kMaxDrawnChars);
        slot->text.setTextFormat(Qt::PlainText);
        slot->text.setPerformanceHint(QStaticText::AggressiveCaching);
        slot->text.setText(text);
        slot->text.prepare(QTransform(), font_);
        slot->width = QFontMetrics(font_).horizontalAdvance(text);
    }
    return *slot;
}

void MiniLyricsWindow::applyWidth(int width) {
    // Raising the minimum width also raises the floor that resizeEvent enforces.
    setMinimumWidth(width);
    resize(width, height());
}

void MiniLyricsWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, frame_);
    // Whatever the last frame does not cover yet (the window grew since) gets the window colour.
    const QSize covered = frame_.deviceIndependentSize().toSize();
    if (covered.width() < width())
        painter.fillRect(covered.width(), 0, width() - covered.width(), height(), background_);
    if (covered.height() < height())
        painter.fillRect(0, covered.height(), width(), height() - covered.height(), background_);
}

void MiniLyricsWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The floor is never below 320. For example, applyWidth(400) makes it 400, while
    // applyWidth(200) leaves it at 320.
    const int least = std::max(minimumWidth(), kStartWidth);
    if (width() < least || height() < kLeastHeight) {
        // The resize this triggers runs resizeEvent again, and that call lays out and redraws, so
        // this one returns.
        resize(std::max(width(), least), std::max(height(), kLeastHeight));
        return;
    }
    // Keeps the text box covering the whole window in either mode.
    memo_->setGeometry(rect());
    // The position steps may sleep (nothing plays): the new size is drawn now.
    redraw();
}

void MiniLyricsWindow::redraw() {
    step(position_);
}

void MiniLyricsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // step does nothing while hidden, so the frame is first composed here.
    step(position_);
}

void MiniLyricsWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Emitted after the base handling, on every close, including the menu item and double clicks.
    emit closed();
}

void MiniLyricsWindow::contextMenuEvent(QContextMenuEvent* event) {
    menu_->exec(event->globalPos());
}

void MiniLyricsWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        close();
}

Qt::Edges MiniLyricsWindow::edgesAt(const QPoint& pos) const {
    Qt::Edges edges;
    // Each side within 4 pixels counts, so a corner gives two edges. For example, at width 320 any
    // x of 316 or more is on the right edge.
    if (pos.x() < kBorder)
        edges |= Qt::LeftEdge;
    if (pos.x() >= width() - kBorder)
        edges |= Qt::RightEdge;
    if (pos.y() < kBorder)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - kBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

void MiniLyricsWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    dragging_ = false;
    // The press point in window coordinates is both the grab offset for moving and the place the
    // edges are read from.
    dragOffset_ = event->position().toPoint();
    resizeEdges_ = edgesAt(dragOffset_);
}

void MiniLyricsWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (!pressed_) {
        showEdgeCursor(edgesAt(pos));
        return;
    }
    if (!dragging_) {
        // A click, or the first click of a double-click, must not start a drag.
        if (!resizeEdges_ && (pos - dragOffset_).manhattanLength() < QApplication::startDragDistance())
            return;
        // The window manager moves and resizes best; by hand where it cannot.
        if (QWindow* window = windowHandle()) {
            if (resizeEdges_ ? window->startSystemResize(resizeEdges_) : window->startSystemMove()) {
                // The window system now owns the gesture, so later moves only update the edge
                // cursor.
                pressed_ = false;
                return;
            }
        }
        dragging_ = true;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (!resizeEdges_) {
        // Subtracting the grab offset keeps the pressed point under the pointer.
        move(global - dragOffset_);
        return;
    }
    QRect g = geometry();
    if (resizeEdges_ & Qt::LeftEdge)
        g.setLeft(std::min(global.x(), g.right() - minimumWidth() + 1));
    if (resizeEdges_ & Qt::RightEdge)
        g.setRight(global.x());
    if (resizeEdges_ & Qt::TopEdge)
        g.setTop(std::min(global.y(), g.bottom() - minimumHeight() + 1));
    if (resizeEdges_ & Qt::BottomEdge)
        g.setBottom(global.y());
    setGeometry(g);
}

void MiniLyricsWindow::mouseReleaseEvent(QMouseEvent*) {
    pressed_ = false;
    dragging_ = false;
    resizeEdges_ = {};
}

void MiniLyricsWindow::showEdgeCursor(Qt::Edges edges) {
    // Both flags set means a corner. Top-left and bottom-right use the falling diagonal cursor,
    // the other two corners the rising one.
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling =
            edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else if (horizontal) {
        setCursor(Qt::SizeHorCursor);
    } else if (vertical) {
        setCursor(Qt::SizeVerCursor);
    } else {
        unsetCursor();
    }
}

void MiniLyricsWindow::switchMode() {
    const auto timeline = parts_.lyrics ? parts_.lyrics->timeline().snapshot() : nullptr;
    // Switching needs more than one timeline entry; otherwise the click does nothing.
    if (!timeline || timeline->size() <= 1)
        return;
    if (!textMode()) {
        // The signal is sent before the text box covers the window, and only after the box is
        // hidden on the way back.
        emit lyricsShownChanged(false);
        memo_->setGeometry(rect());
        memo_->show();
        memo_->raise();
    } else {
        memo_->hide();
        emit lyricsShownChanged(true);
    }
}

void MiniLyricsWindow::copyText() {
    // Copies the text box's whole text, in either mode.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(memo_->toPlainText());
    if (parts_.prompts)
        parts_.prompts->message(QStringLiteral("复制成功,请粘贴到QQ/Msn/博客/空间/网页上推荐给您的朋友!"),
                                QStringLiteral("复制歌词到剪贴板"), ports::Prompts::Icon::Information,
                                ports::Prompts::Buttons::Ok);
}

void MiniLyricsWindow::chooseScheme(QAction* item) {
    if (!parts_.config || !parts_.look)
        return;
    // Unchecks the item of the style in use before checking the new one, so only one item stays
    // checked.
    for (QAction* scheme : schemes_->actions()) {
        if (scheme->data().toString() == parts_.look->style)
            scheme->setChecked(false);
    }
    item->setChecked(true);
    // When lyrics::chooseScheme reports true, the background turns black; in every case the frame
    // is redrawn with the new colours.
    if (lyrics::chooseScheme(*parts_.config, item->data().toString(), *parts_.look))
        background_ = Qt::black;
    step(position_);
}

void MiniLyricsWindow::openLyricFolder() {
    if (!parts_.lyrics)
        return;
    const std::filesystem::path file = parts_.lyrics->lyricFile();
    const std::filesystem::path folder = parts_.lyrics->lyricFolder();
    // ec keeps is_regular_file from throwing on errors, which then count as no file.
    std::error_code ec;
    // An existing file is only revealed, with no message and the window left open.
    if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
        if (parts_.desktop)
            parts_.desktop->revealFile(QString::fromStdString(file.string()));
        return;
    }
    // The message box must not be covered by a window that stays on top.
    if (isVisible())
        close();
    if (parts_.prompts)
        parts_.prompts->message(QStringLiteral("歌词文件可能已被移走或删除!"),
                                QStringLiteral("打开歌词所在目录"), ports::Prompts::Icon::Information,
                                ports::Prompts::Buttons::Ok);
    // Without a download directory there is no folder to open; never a relative one.
    if (parts_.desktop && !folder.empty())
        parts_.desktop->openAddress(QUrl::fromLocalFile(QString::fromStdString(folder.string())).toString());
}

}  // namespace tb::gui
