#include "core/shell/bannerpage.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <vector>

namespace tb::shell {

namespace {

// What an element of the page is to the rewrite.
enum class Kind {
    Container,  // kept, holds what follows until closed
    Empty,      // kept, holds nothing (br, img, hr)
    Raw,        // left out with everything up to its end tag (script, style …)
};

// The attributes kept, each with a rule for its value.
enum Attribute : unsigned {
    Href = 1 << 0,
    Src = 1 << 1,
    Background = 1 << 2,
    Color = 1 << 3,
    BgColor = 1 << 4,
    Size = 1 << 5,
    Align = 1 << 6,
    VAlign = 1 << 7,
    Width = 1 << 8,
    Height = 1 << 9,
    CellPadding = 1 << 10,
    CellSpacing = 1 << 11,
    Border = 1 << 12,
    ColSpan = 1 << 13,
    RowSpan = 1 << 14,
};

struct AttributeRule {
    QStringView name;
    Attribute attribute;
};

constexpr std::array kAttributes = {
    AttributeRule{u"href", Href},
    AttributeRule{u"src", Src},
    AttributeRule{u"background", Background},
    AttributeRule{u"color", Color},
    AttributeRule{u"bgcolor", BgColor},
    AttributeRule{u"size", Size},
    AttributeRule{u"align", Align},
    AttributeRule{u"valign", VAlign},
    AttributeRule{u"width", Width},
    AttributeRule{u"height", Height},
    AttributeRule{u"cellpadding", CellPadding},
    AttributeRule{u"cellspacing", CellSpacing},
    AttributeRule{u"border", Border},
    AttributeRule{u"colspan", ColSpan},
    AttributeRule{u"rowspan", RowSpan},
};

struct ElementRule {
    QStringView name;
    Kind kind;
    unsigned attributes;  // the Attribute bits it keeps
};

constexpr unsigned kCell = BgColor | Background | Align | VAlign | Width | Height | ColSpan | RowSpan;

// Every element kept or dropped with its content; any other tag is left out, its text kept.
constexpr std::array kElements = {
    ElementRule{u"html", Kind::Container, 0},
    ElementRule{u"head", Kind::Container, 0},
    ElementRule{u"title", Kind::Container, 0},
    ElementRule{u"body", Kind::Container, BgColor | Background},
    ElementRule{u"table", Kind::Container,
                BgColor | Background | Align | Width | Height | CellPadding | CellSpacing | Border},
    ElementRule{u"tr", Kind::Container, BgColor | Align | VAlign},
    ElementRule{u"td", Kind::Container, kCell},
    ElementRule{u"th", Kind::Container, kCell},
    ElementRule{u"a", Kind::Container, Href},
    ElementRule{u"font", Kind::Container, Color | Size},
    ElementRule{u"b", Kind::Container, 0},
    ElementRule{u"i", Kind::Container, 0},
    ElementRule{u"u", Kind::Container, 0},
    ElementRule{u"s", Kind::Container, 0},
    ElementRule{u"strong", Kind::Container, 0},
    ElementRule{u"em", Kind::Container, 0},
    ElementRule{u"small", Kind::Container, 0},
    ElementRule{u"big", Kind::Container, 0},
    ElementRule{u"sub", Kind::Container, 0},
    ElementRule{u"sup", Kind::Container, 0},
    ElementRule{u"nobr", Kind::Container, 0},
    ElementRule{u"center", Kind::Container, 0},
    ElementRule{u"p", Kind::Container, Align},
    ElementRule{u"div", Kind::Container, Align},
    ElementRule{u"span", Kind::Container, 0},
    ElementRule{u"ul", Kind::Container, 0},
    ElementRule{u"ol", Kind::Container, 0},
    ElementRule{u"li", Kind::Container, 0},
    ElementRule{u"br", Kind::Empty, 0},
    ElementRule{u"hr", Kind::Empty, Width | Align},
    ElementRule{u"img", Kind::Empty, Src | Width | Height | Align | Border},
    ElementRule{u"script", Kind::Raw, 0},
    ElementRule{u"style", Kind::Raw, 0},
    ElementRule{u"textarea", Kind::Raw, 0},
    ElementRule{u"xmp", Kind::Raw, 0},
    ElementRule{u"noscript", Kind::Raw, 0},
    ElementRule{u"iframe", Kind::Raw, 0},
    ElementRule{u"object", Kind::Raw, 0},
};

const ElementRule* elementRule(QStringView name) {
    for (const ElementRule& rule : kElements)
        if (name.compare(rule.name, Qt::CaseInsensitive) == 0)
            return &rule;
    return nullptr;
}

bool isNameChar(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'_' || c == u':';
}

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// A whole number, saturated at 99999; -1 for anything else.
int numberOf(QStringView text) {
    if (text.isEmpty())
        return -1;
    int n = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        n = std::min(n * 10 + (c.unicode() - u'0'), 99999);
    }
    return n;
}

// A number clamped to `most`, as text; empty when `text` is none.
QString clamped(QStringView text, int most) {
    const int n = numberOf(text);
    return n < 0 ? QString() : QString::number(std::min(n, most));
}

bool oneOf(QStringView text, std::initializer_list<QStringView> words) {
    return std::any_of(words.begin(), words.end(),
                       [text](QStringView w) { return text.compare(w, Qt::CaseInsensitive) == 0; });
}

// The value of `attribute` as the rewrite keeps it; empty leaves the attribute out.
QString keptValue(Attribute attribute, QStringView value) {
    value = value.trimmed();
    switch (attribute) {
    case Href:
    case Src:
    case Background: {
        if (value.size() > BannerPage::kMaxAddress)
            return {};
        QString out;
        out.reserve(value.size());
        for (QChar c : value) {
            if (c.unicode() < 0x20 || c == u'"' || c == u'<' || c == u'>')
                continue;
            out += c;
        }
        return out.trimmed();
    }
    case Color:
    case BgColor: {
        const QStringView name = value.startsWith(u'#') ? value.sliced(1) : value;
        if (name.isEmpty() || name.size() > 20 || !std::all_of(name.begin(), name.end(), [](QChar c) {
                return c.isLetterOrNumber() && c.unicode() < 0x80;
            }))
            return {};
        return value.toString();
    }
    case Size: {
        const QStringView digits = value.startsWith(u'+') || value.startsWith(u'-') ? value.sliced(1) : value;
        const int n = numberOf(digits);
        return n >= 1 && n <= 7 ? value.toString() : QString();
    }
    case Align:
        return oneOf(value, {u"left", u"right", u"center", u"justify"}) ? value.toString().toLower()
                                                                        : QString();
    case VAlign:
        return oneOf(value, {u"top", u"middle", u"bottom", u"baseline"}) ? value.toString().toLower()
                                                                         : QString();
    case Width:
    case Height:
        if (value.endsWith(u'%')) {
            const QString percent = clamped(value.chopped(1), 100);
            return percent.isEmpty() ? QString() : percent + u'%';
        }
        return clamped(value, BannerPage::kMaxLength);
    case CellPadding:
    case CellSpacing:
    case Border: return clamped(value, BannerPage::kMaxSpacing);
    case ColSpan:
    case RowSpan: {
        const QString span = clamped(value, BannerPage::kMaxSpan);
        return span == QStringLiteral("0") ? QString() : span;
    }
    }
    return {};
}

// Reads the page once and writes the rewrite; stops at the first bound passed.
class Rewriter {
public:
    explicit Rewriter(QStringView html)
        : in_(html) {}

    std::optional<QString> run();

private:
    struct Open {
        const ElementRule* rule;
    };

    bool text(QStringView run);
    bool startTag();
    void endTag();
    // Closes open elements down to and with the one at `index`.
    void closeTo(size_t index);
    // The index of the innermost open element named `name` (or of any of `names`) above any
    // of `stops`; -1 when none.
    int innermost(std::initializer_list<QStringView> names,
                  std::initializer_list<QStringView> stops = {}) const;
    int count(std::initializer_list<QStringView> names) const;
    // `cost` counts a cell by its spans.
    bool open(const ElementRule& rule, const QString& attributes, int cost);
    // Skips past the next '>' (or to the end).
    void skipTag();

    QStringView in_;
    qsizetype at_ = 0;
    QString out_;
    std::vector<Open> stack_;
    int elements_ = 0;
    int cells_ = 0;
    int images_ = 0;
    int text_ = 0;
};

std::optional<QString> Rewriter::run() {
    out_.reserve(std::min<qsizetype>(in_.size(), 64 * 1024));
    while (at_ < in_.size()) {
        const qsizetype tag = in_.indexOf(u'<', at_);
        const qsizetype end = tag < 0 ? in_.size() : tag;
        if (end > at_ && !text(in_.sliced(at_, end - at_)))
            return std::nullopt;
        at_ = end;
        if (at_ >= in_.size())
            break;
        const QStringView rest = in_.sliced(at_);
        if (rest.startsWith(u"<!--")) {
            const qsizetype close = in_.indexOf(u"-->", at_ + 4);
            at_ = close < 0 ? in_.size() : close + 3;
        } else if (rest.startsWith(u"</")) {
            endTag();
        } else if (rest.size() > 1 &&
                   ((rest[1] >= u'a' && rest[1] <= u'z') || (rest[1] >= u'A' && rest[1] <= u'Z'))) {
            if (!startTag())
                return std::nullopt;
        } else if (rest.startsWith(u"<!") || rest.startsWith(u"<?")) {
            skipTag();
        } else {
            // A "<" that opens no tag is text.
            if (!text(u"&lt;"))
                return std::nullopt;
            ++at_;
        }
    }
    closeTo(0);
    return out_;
}

bool Rewriter::text(QStringView run) {
    // Text is kept as it stands: it holds no "<", and entities are the reader's to decode;
    // so the rewrite of a rewritten page counts the same text.
    if (++elements_ > BannerPage::kMaxElements)
        return false;
    text_ += int(std::min<qsizetype>(run.size(), BannerPage::kMaxText + 1));
    if (text_ > BannerPage::kMaxText)
        return false;
    if (stack_.size() + 1 > size_t(BannerPage::kMaxDepth))
        return false;
    out_ += run;
    return true;
}

void Rewriter::skipTag() {
    const qsizetype close = in_.indexOf(u'>', at_);
    at_ = close < 0 ? in_.size() : close + 1;
}

void Rewriter::endTag() {
    qsizetype p = at_ + 2;
    while (p < in_.size() && isNameChar(in_[p]))
        ++p;
    const QStringView name = in_.sliced(at_ + 2, p - at_ - 2);
    skipTag();
    const ElementRule* rule = elementRule(name);
    if (!rule || rule->kind != Kind::Container)
        return;
    // A table's end closes what is open in it, never what is open around it.
    const int index =
        innermost({rule->name}, rule->name == u"table" ? std::initializer_list<QStringView>{}
                                                       : std::initializer_list<QStringView>{u"table"});
    if (index >= 0)
        closeTo(size_t(index));
}

void Rewriter::closeTo(size_t index) {
    while (stack_.size() > index) {
        out_ += QStringLiteral("</") + stack_.back().rule->name.toString() + u'>';
        stack_.pop_back();
    }
}

int Rewriter::innermost(std::initializer_list<QStringView> names,
                        std::initializer_list<QStringView> stops) const {
    for (size_t i = stack_.size(); i-- > 0;) {
        const QStringView name = stack_[i].rule->name;
        if (std::find(names.begin(), names.end(), name) != names.end())
            return int(i);
        if (std::find(stops.begin(), stops.end(), name) != stops.end())
            return -1;
    }
    return -1;
}

int Rewriter::count(std::initializer_list<QStringView> names) const {
    return int(std::count_if(stack_.begin(), stack_.end(), [&](const Open& o) {
        return std::find(names.begin(), names.end(), o.rule->name) != names.end();
    }));
}

bool Rewriter::startTag() {
    qsizetype p = at_ + 1;
    while (p < in_.size() && isNameChar(in_[p]))
        ++p;
    const QStringView name = in_.sliced(at_ + 1, p - at_ - 1);
    const ElementRule* rule = elementRule(name);
    // The attributes up to the tag's end, quotes honoured.
    QString attributes;
    QString pictureWidth;        // a picture's width, kept only beside its height
    bool pictureHeight = false;  // the picture has a height
    unsigned seen = 0;
    int cost = 1;  // a cell's share of the table's grid
    for (;;) {
        while (p < in_.size() && (isSpace(in_[p]) || in_[p] == u'/'))
            ++p;
        if (p >= in_.size() || in_[p] == u'>')
            break;
        const qsizetype nameStart = p;
        while (p < in_.size() && !isSpace(in_[p]) && in_[p] != u'>' && in_[p] != u'=' && in_[p] != u'/')
            ++p;
        const QStringView attributeName = in_.sliced(nameStart, p - nameStart);
        if (p == nameStart)
            ++p;  // a lone "=" or the like
        while (p < in_.size() && isSpace(in_[p]))
            ++p;
        QStringView value;
        if (p < in_.size() && in_[p] == u'=') {
            ++p;
            while (p < in_.size() && isSpace(in_[p]))
                ++p;
            if (p < in_.size() && (in_[p] == u'"' || in_[p] == u'\'')) {
                const QChar quote = in_[p];
                const qsizetype close = in_.indexOf(quote, p + 1);
                const qsizetype stop = close < 0 ? in_.size() : close;
                value = in_.sliced(p + 1, stop - p - 1);
                p = close < 0 ? in_.size() : close + 1;
            } else {
                const qsizetype start = p;
                while (p < in_.size() && !isSpace(in_[p]) && in_[p] != u'>')
                    ++p;
                value = in_.sliced(start, p - start);
            }
        }
        if (!rule)
            continue;
        for (const AttributeRule& a : kAttributes) {
            if ((rule->attributes & a.attribute) == 0 || (seen & a.attribute) != 0 ||
                attributeName.compare(a.name, Qt::CaseInsensitive) != 0)
                continue;
            seen |= a.attribute;
            QString kept = keptValue(a.attribute, value);
            if (kept.isEmpty())
                continue;
            // A picture scaled up is drawn at that size: a placeholder as much as a picture.
            if (a.attribute == Height && rule->name == u"img" && !kept.endsWith(u'%'))
                kept = QString::number(std::min(kept.toInt(), BannerPage::kMaxPictureHeight));
            // A picture's width goes with its height, or not at all: Qt's layout of a
            // placeholder that has a width and no height can run for minutes.
            if (a.attribute == Width && rule->name == u"img") {
                pictureWidth = u' ' + a.name.toString() + QStringLiteral("=\"") + kept + u'"';
                continue;
            }
            if (a.attribute == Height && rule->name == u"img")
                pictureHeight = true;
            attributes += u' ' + a.name.toString() + QStringLiteral("=\"") + kept + u'"';
            if (a.attribute == ColSpan || a.attribute == RowSpan)
                cost *= kept.toInt();
        }
    }
    if (pictureHeight)
        attributes += pictureWidth;
    at_ = p < in_.size() ? p + 1 : in_.size();
    if (!rule)
        return true;
    if (rule->kind == Kind::Raw) {
        // Everything up to its end tag goes, markup or not.
        const QString endTag = QStringLiteral("</") + rule->name.toString();
        const qsizetype close = in_.indexOf(endTag, at_, Qt::CaseInsensitive);
        at_ = close < 0 ? in_.size() : close;
        return true;
    }
    return open(*rule, attributes, cost);
}

bool Rewriter::open(const ElementRule& rule, const QString& attributes, int cost) {
    const QStringView name = rule.name;
    // Rows only in tables, cells only in rows, items only in lists; an open cell, row or
    // item ends where its like begins.
    if (name == u"tr") {
        const int table = innermost({u"table"});
        if (table < 0)
            return true;
        closeTo(size_t(table) + 1);
    } else if (name == u"td" || name == u"th") {
        const int row = innermost({u"tr"}, {u"table"});
        if (row < 0)
            return true;
        closeTo(size_t(row) + 1);
        cells_ += cost;
        if (cells_ > BannerPage::kMaxCells)
            return false;
    } else if (name == u"li") {
        const int list = innermost({u"ul", u"ol"});
        if (list < 0)
            return true;
        closeTo(size_t(list) + 1);
    } else if (name == u"img") {
        // No more pictures than the banner fetches; the rest are left out.
        if (++images_ > BannerPage::kMaxImages)
            return true;
    } else if (name == u"p") {
        const int paragraph = innermost({u"p"}, {u"table", u"td", u"th", u"li", u"div"});
        if (paragraph >= 0)
            closeTo(size_t(paragraph));
    }
    if (++elements_ > BannerPage::kMaxElements)
        return false;
    out_ += u'<' + name.toString() + attributes + u'>';
    if (rule.kind == Kind::Empty)
        return stack_.size() + 1 <= size_t(BannerPage::kMaxDepth);
    stack_.push_back({&rule});
    return stack_.size() <= size_t(BannerPage::kMaxDepth) &&
           count({u"table"}) <= BannerPage::kMaxTableDepth &&
           count({u"ul", u"ol"}) <= BannerPage::kMaxListDepth;
}

}  // namespace

std::optional<QString> BannerPage::rewrite(QStringView html) {
    return Rewriter(html).run();
}

}  // namespace tb::shell
