// The downloads on screen in the whole program: logged in against the demo service in this
// process, with real libcurl transfers into a temporary download folder. The user's answers
// and the desktop are the only stand-ins.

#include "app/downloads/downloadsview.h"
#include "app/catalogue/catalogueview.h"
#include "app/config/logindialog.h"
#include "app/downloads/downloaddelegate.h"
#include "app/shell/mainwindow.h"
#include "app/shell/program.h"
#include "base/files.h"
#include "base/gbk.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/cataloguelistmodel.h"
#include "core/downloads/downloadlistfile.h"
#include "core/downloads/downloads.h"
#include "core/downloads/openfolder.h"
#include "core/downloads/tallycheck.h"
#include "core/downloads/transfertexts.h"
#include "core/favourites/favouritesstore.h"
#include "core/ports/httpclient.h"
#include "core/shell/notices.h"
#include "core/shell/workers.h"
#include "fixtures/demoservice.h"
#include "fixtures/loopbackserver.h"
#include "integration/downloads/filehost.h"
#include "platform/curlhttpclient.h"
#include "support/findwidget.h"
#include "support/testprogram.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>

namespace tb::gui {
namespace {

namespace fs = std::filesystem;
using downloads::DownloadListModel;
using downloads::Task;
using downloads::TaskState;
using downloads::TransferEnd;

const QString kUnknown = QStringLiteral("未知");

std::string randomBytes(size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = char(random() & 0xFF);
    return bytes;
}

// True when notice `code` is among those `spy` has seen.
bool shown(const QSignalSpy& spy, int code) {
    for (const auto& args : spy)
        if (args.at(0).toInt() == code)
            return true;
    return false;
}

// The delegate's style option of one cell, as the list draws it.
class DelegateProbe : public DownloadDelegate {
public:
    QStyleOptionViewItem option(const QModelIndex& index) const {
        QStyleOptionViewItem o;
        initStyleOption(&o, index);
        return o;
    }
};

class DownloadsScreen : public ::testing::Test {
protected:
    // Starts the program of `run` on the demo service and logs in as "demo", downloads kept in `folder`.
    void logIn(tb::test::TestProgram& run) {
        ASSERT_TRUE(fixtures::pointConfigAt(run.dir.path(), service));
        ASSERT_TRUE(run.create());
        run.window().showAtStart();
        LoginDialog& d = *run.program->loginDialog();
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        d.nameEdit->setText(QStringLiteral("demo"));
        d.passwordEdit->setText(QStringLiteral("demo123"));
        d.downloadDirEdit->setText(folder.path());
        d.loginButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.closedByLogin(); }, 15000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.program->workers().running() == 0; }, 15000));
    }
    static QTreeView* listOf(tb::test::TestProgram& run) {
        return tb::test::named<QTreeView>(&run.window(), "download_lv");
    }
    static void selectRows(QTreeView* list, std::initializer_list<int> rows) {
        list->selectionModel()->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 1),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static void doubleClickRow(QTreeView* list, int row) {
        const QModelIndex index = list->model()->index(row, 1);
        selectRows(list, {row});
        const QPoint at = list->visualRect(index).center();
        // An item view only takes a double click that follows a click on the same row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // Shows the new songs and selects their first row, a song of the file host.
    static void selectNewSong(tb::test::TestProgram& run) {
        tb::test::named<QToolButton>(&run.window(), "xinge_b")->click();
        const auto* songs = run.program->catalogue().list(catalogue::NewSongs);
        ASSERT_TRUE(QTest::qWaitFor([&] { return songs->rowCount() > 0; }, 15000));
        selectRows(tb::test::named<QTreeView>(&run.window(), "xinge_lv"), {0});
    }
    QString fileIn(const QString& name) const { return folder.path() + QStringLiteral("/Mywma/") + name; }
    QString statusLine(tb::test::TestProgram& run) const {
        return tb::test::named<QLabel>(&run.window(), "statusl")->text();
    }

    fixtures::DemoService service;
    QTemporaryDir folder;  // the download folder
};

// The start and stop items for the selected row, as the menu opens.
std::pair<bool, bool> itemsFor(DownloadsView& view, QTreeView* list, int row) {
    list->selectionModel()->select(list->model()->index(row, 1),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view.prepareMenu();
    return {view.startItem()->isEnabled(), view.stopItem()->isEnabled()};
}

TEST_F(DownloadsScreen, DirectDownloadAddsTheSongAndTransfersItToDisk) {
    tb::test::TestProgram run;
    ASSERT_NO_FATAL_FAILURE(logIn(run));
    Program& program = *run.program;

    // Search the long song and select it in the results.
    tb::test::named<QLineEdit>(&run.window(), "q")->setText(QStringLiteral("送别"));
    program.catalogueView().startSearch();
    auto* results = program.catalogue().list(catalogue::SearchResults);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->rowCount() > 0; }, 15000));
    int songRow = -1;
    for (int r = 0; r < results->rowCount(); ++r)
        if (results->row(r).entry.startsWith(QStringLiteral("0000221|")))
            songRow = r;
    ASSERT_GE(songRow, 0);
    QTreeView* resultsList = tb::test::named<QTreeView>(&run.window(), "sousuo_lv");
    selectRows(resultsList, {songRow});

    QSignalSpy busy(&program.tallyCheck(), &downloads::TallyCheck::busyChanged);
    QSignalSpy checked(&program.tallyCheck(), &downloads::TallyCheck::finished);
    // "直接下载" of the list menu, as the program wires it.
    emit program.catalogueView().directDownloadRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checked.count() == 1; }, 15000));
    EXPECT_EQ(checked.at(0).at(0).value<downloads::TallyOutcome>(), downloads::TallyOutcome::Enough);
    ASSERT_EQ(busy.count(), 2);
    EXPECT_TRUE(busy.at(0).at(0).toBool());
    EXPECT_FALSE(busy.at(1).at(0).toBool());
    EXPECT_TRUE(run.window().isEnabled());

    // The task sits on top, waiting, and the downloads section is on show.
    const QString name = QStringLiteral("苏雨桐-送别（长版）.wma");
    auto& list = program.downloads().list();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.task(0).name, name);
    EXPECT_EQ(list.task(0).size, kUnknown);
    EXPECT_EQ(list.task(0).progress, QStringLiteral("0%"));
    EXPECT_EQ(list.task(0).state, TaskState::Waiting);
    EXPECT_TRUE(resultsList->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(program.catalogue().state().currentSection, catalogue::Downloads);
    EXPECT_EQ(tb::test::named<QStackedWidget>(&run.window(), "list_page")->currentWidget(),
              tb::test::named<QWidget>(&run.window(), "mts3"));
    EXPECT_EQ(statusLine(run), QStringLiteral("　[下载管理] : 共有1首下载歌曲"));

    // Enter starts it: the row turns to transfer, then the file arrives whole with notice 13.
    QSignalSpy ended(&program.downloads(), &downloads::Downloads::transferEnded);
    QSignalSpy notices(&program.notices(), &shell::Notices::due);
    QTreeView* downloadList = listOf(run);
    selectRows(downloadList, {0});
    QTest::keyClick(downloadList, Qt::Key_Return);
    EXPECT_EQ(list.task(0).state, TaskState::Transferring);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, 60000));
    EXPECT_EQ(ended.at(0).at(0).value<TransferEnd>(), TransferEnd::Finished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(notices, 13); }, 10000));
    EXPECT_EQ(list.task(0).state, TaskState::Finished);
    EXPECT_EQ(list.task(0).progress, QStringLiteral("100%"));
    EXPECT_NE(list.task(0).size, kUnknown);
    EXPECT_EQ(list.task(0).done, list.task(0).size);

    // The file on disk is the service's file, byte for byte.
    platform::CurlHttpClient http;
    ports::HttpRequest request;
    request.url = (service.fileBase() + results->row(songRow).entry.section(u'|', 1)).toStdString();
    const auto original = http.send(request);
    ASSERT_TRUE(original.ok);
    const auto onDisk = base::readFile(fs::path(fileIn(name).toStdString()));
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->size(), original.body.size());
    EXPECT_TRUE(*onDisk == original.body);

    // A finished row offers neither start nor stop, and its folder command reveals the file.
    EXPECT_EQ(itemsFor(program.downloadsView(), downloadList, 0), std::make_pair(false, false));
    run.desktop->requests.clear();
    program.downloadsView().openFolder();
    EXPECT_EQ(run.desktop->requests, QStringList{QStringLiteral("reveal ") + fileIn(name)});
    EXPECT_TRUE(run.prompts->shown.empty());
}

TEST_F(DownloadsScreen, RefusalsAndFailedChecksAddNothing) {
    tb::test::TestProgram run;
    ASSERT_NO_FATAL_FAILURE(logIn(run));
    Program& program = *run.program;
    QSignalSpy checked(&program.tallyCheck(), &downloads::TallyCheck::finished);
    ASSERT_NO_FATAL_FAILURE(selectNewSong(run));

    // A key the service does not know: its refusal, and no task.
    const QString key = program.user().sessionKey;
    program.user().sessionKey = QString(40, u'0');
    program.startDirectDownload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checked.count() == 1; }, 15000));
    EXPECT_EQ(checked.at(0).at(0).value<downloads::TallyOutcome>(), downloads::TallyOutcome::Refused);
    program.user().sessionKey = key;

    // No service at all: the retry question; Yes checks again, No gives up.
    const QString base = program.hosts().serviceBase;
    program.hosts().serviceBase = QStringLiteral("http://127.0.0.1:1/tonebrook3.0/");
    int boxes = 0;
    run.prompts->answer = ports::Prompts::Answer::Yes;
    run.prompts->onMessage = [&] {
        if (run.prompts->shown.back().text.contains(QStringLiteral("连接到服务器出错")) && ++boxes == 2)
            run.prompts->answer = ports::Prompts::Answer::No;
    };
    program.startDirectDownload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes == 2 && !program.tallyCheck().running(); }, 30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(checked.count(), 3);
    EXPECT_EQ(checked.at(1).at(0).value<downloads::TallyOutcome>(), downloads::TallyOutcome::Failed);
    EXPECT_EQ(checked.at(2).at(0).value<downloads::TallyOutcome>(), downloads::TallyOutcome::Failed);
    program.hosts().serviceBase = base;
    run.prompts->onMessage = nullptr;

    EXPECT_EQ(program.downloads().list().rowCount(), 0);
    EXPECT_TRUE(run.window().isEnabled());
}

// A service on loopback that answers the credit check only when the test lets it, and counts
// the checks it was asked for.
class HeldCheck {
public:
    HeldCheck() {
        server_.server().Get("/tonebrook3.0/check_tallies.php",
                             [this](const httplib::Request&, httplib::Response& response) {
                                 std::unique_lock lock(mutex_);
                                 ++asked_;
                                 changed_.wait_for(lock, std::chrono::seconds(30), [&] { return released_; });
                                 released_ = false;
                                 response.set_content(base::toGbk(answer_), "text/plain");
                             });
        server_.start();
    }
    ~HeldCheck() { release(""); }
    QString serviceBase() const { return QString::fromStdString(server_.base() + "tonebrook3.0/"); }
    int asked() const {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    // Lets the waiting check have `answer` (UTF-8).
    void release(const std::string& answer) {
        std::lock_guard lock(mutex_);
        answer_ = answer;
        released_ = true;
        changed_.notify_all();
    }

private:
    fixtures::LoopbackServer server_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int asked_ = 0;
    bool released_ = false;
    std::string answer_;
};

// The check costs the account a 星钻: without a song to download it is never asked for.
TEST_F(DownloadsScreen, WithoutASongToDownloadNoCheckRuns) {
    HeldCheck service;
    tb::test::TestProgram run;
    ASSERT_NO_FATAL_FAILURE(logIn(run));
    Program& program = *run.program;
    program.hosts().serviceBase = service.serviceBase();
    QSignalSpy busy(&program.tallyCheck(), &downloads::TallyCheck::busyChanged);

    // "直接下载" of an empty favourites list.
    tb::test::named<QToolButton>(&run.window(), "shoucang_b")->click();
    ASSERT_EQ(program.favourites().rows().rowCount(), 0);
    tb::test::named<QAction>(&run.window(), "shoucang_download_vip1")->trigger();
    // "直接下载" of the new songs with no row selected.
    ASSERT_NO_FATAL_FAILURE(selectNewSong(run));
    tb::test::named<QTreeView>(&run.window(), "xinge_lv")->selectionModel()->clearSelection();
    tb::test::named<QAction>(&run.window(), "Vip1")->trigger();
    // The retry of a failed check, with nothing selected any more.
    program.startDirectDownload();

    EXPECT_TRUE(busy.isEmpty());
    EXPECT_FALSE(program.tallyCheck().running());
    EXPECT_TRUE(run.window().isEnabled());
    QTest::qWait(300);
    EXPECT_EQ(service.asked(), 0);
    EXPECT_EQ(program.downloads().list().rowCount(), 0);
    EXPECT_TRUE(run.prompts->shown.empty());
}

// While the service keeps the answer the window takes no input, and shows why: the wait
// cursor and a status line, both gone with the answer.
TEST_F(DownloadsScreen, WhileTheCheckWaitsTheWindowSaysSo) {
    HeldCheck service;
    tb::test::TestProgram run;
    ASSERT_NO_FATAL_FAILURE(logIn(run));
    Program& program = *run.program;
    program.hosts().serviceBase = service.serviceBase();
    QSignalSpy checked(&program.tallyCheck(), &downloads::TallyCheck::finished);
    const auto waiting = [&] {
        EXPECT_FALSE(run.window().isEnabled());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(statusLine(run), QStringLiteral("　[下载管理] : 正在查询您的星钻，请稍候..."));
    };
    const auto answered = [&] {
        EXPECT_TRUE(run.window().isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    };

    // "enough": the task is added and its status line stays.
    ASSERT_NO_FATAL_FAILURE(selectNewSong(run));
    program.startDirectDownload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.asked() == 1; }, 15000));
    waiting();
    service.release("enough");
    ASSERT_TRUE(QTest::qWaitFor([&] { return checked.count() == 1; }, 15000));
    answered();
    EXPECT_EQ(program.downloads().list().rowCount(), 1);
    EXPECT_EQ(statusLine(run), QStringLiteral("　[下载管理] : 共有1首下载歌曲"));

    // A refusal: the status line goes back to what it said.
    ASSERT_NO_FATAL_FAILURE(selectNewSong(run));
    const QString before = statusLine(run);
    program.startDirectDownload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.asked() == 2; }, 15000));
    waiting();
    service.release("对不起，您的星钻不足。");
    ASSERT_TRUE(QTest::qWaitFor([&] { return checked.count() == 2; }, 15000));
    answered();
    EXPECT_EQ(statusLine(run), before);
    EXPECT_EQ(program.downloads().list().rowCount(), 1);
}

TEST_F(DownloadsScreen, StopThenStartAgainAfterARestartResumesFromTheBytesOnDisk) {
    downloads_test::FileHost host(randomBytes(2 * 1024 * 1024));
    host.holdAt(512 * 1024);
    const downloads::SongRow song{QStringLiteral("歌手"), QStringLiteral("歌名"),
                                  QStringLiteral("0000101|music/a.wav")};
    const QString name = QStringLiteral("歌手-歌名.wma");
    QString listFile;
    int64_t partial = 0;
    {
        tb::test::TestProgram run;
        ASSERT_NO_FATAL_FAILURE(logIn(run));
        Program& program = *run.program;
        program.hosts().fileBase = QString::fromStdString(host.fileBase());
        program.downloads().addTask(song, folder.path());
        program.showDownloads();
        QCoreApplication::processEvents();
        auto& list = program.downloads().list();
        QTreeView* downloadList = listOf(run);
        EXPECT_EQ(itemsFor(program.downloadsView(), downloadList, 0), std::make_pair(true, false));

        QSignalSpy ended(&program.downloads(), &downloads::Downloads::transferEnded);
        doubleClickRow(downloadList, 0);
        EXPECT_EQ(list.task(0).state, TaskState::Transferring);
        EXPECT_EQ(itemsFor(program.downloadsView(), downloadList, 0), std::make_pair(false, true));
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.holding() && list.task(0).done != kUnknown; }, 15000));
        EXPECT_EQ(list.task(0).size, QStringLiteral("2MB"));

        // Enter again stops it: the row waits, the partial file stays.
        selectRows(downloadList, {0});
        QTest::keyClick(downloadList, Qt::Key_Return);
        EXPECT_EQ(list.task(0).state, TaskState::Waiting);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 1; }, 15000));
        EXPECT_EQ(ended.at(0).at(0).value<TransferEnd>(), TransferEnd::Stopped);
        EXPECT_EQ(itemsFor(program.downloadsView(), downloadList, 0), std::make_pair(true, false));
        const auto onDisk = base::readFile(fs::path(fileIn(name).toStdString()));
        ASSERT_TRUE(onDisk.has_value());
        partial = int64_t(onDisk->size());
        ASSERT_GT(partial, 0);
        EXPECT_LE(partial, 512 * 1024);
        EXPECT_TRUE(*onDisk == host.content().substr(0, size_t(partial)));
        listFile = run.dir.path() + QStringLiteral("download.list");
        host.release();
        run.program.reset();

        // The next run starts from the list this run left.
        tb::test::TestProgram next;
        ASSERT_TRUE(QFile::copy(listFile, next.dir.path() + QStringLiteral("download.list")));
        ASSERT_NO_FATAL_FAILURE(logIn(next));
        Program& again = *next.program;
        auto& loaded = again.downloads().list();
        ASSERT_EQ(loaded.rowCount(), 1);
        EXPECT_EQ(loaded.task(0).name, name);
        EXPECT_EQ(loaded.task(0).state, TaskState::Waiting);
        EXPECT_EQ(loaded.task(0).size, QStringLiteral("2MB"));

        again.hosts().fileBase = QString::fromStdString(host.fileBase());
        again.showDownloads();
        QCoreApplication::processEvents();
        QSignalSpy endedAgain(&again.downloads(), &downloads::Downloads::transferEnded);
        QSignalSpy notices(&again.notices(), &shell::Notices::due);
        doubleClickRow(listOf(next), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return endedAgain.count() == 1; }, 30000));
        EXPECT_EQ(endedAgain.at(0).at(0).value<TransferEnd>(), TransferEnd::Finished);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown(notices, 13); }, 10000));
        const auto whole = base::readFile(fs::path(fileIn(name).toStdString()));
        ASSERT_TRUE(whole.has_value());
        EXPECT_TRUE(*whole == host.content());
        // The body was asked for from where the partial file ended.
        const auto requests = host.requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back(), "GET bytes=" + std::to_string(partial) + "-");
        EXPECT_EQ(loaded.task(0).progress, QStringLiteral("100%"));
    }
}

class DownloadCommands : public DownloadsScreen {
protected:
    void SetUp() override {
        // Four tasks from an earlier run: A finished, B and C waiting, D finished.
        std::vector<Task> tasks;
        for (const auto& [name, progress] : std::vector<std::pair<QString, QString>>{
                 {"A.wma", "100%"}, {"B.wma", "40%"}, {"C.wma", "0%"}, {"D.wma", "100%"}}) {
            Task t{name,
                   "1MB",
                   progress == "100%" ? "1MB" : "0KB",
                   "0.00KB",
                   progress,
                   folder.path() + QStringLiteral("|bXVzaWMvYS53YXY="),
                   TaskState::Waiting};
            tasks.push_back(t);
        }
        ASSERT_TRUE(downloads::writeTasks(fs::path((run.dir.path() + "download.list").toStdString()), tasks));
        // Two favourites lists for the submenu, one with a "&" in its name.
        ASSERT_TRUE(QDir().mkpath(run.dir.path() + "Mls"));
        for (const QString& list : {QStringLiteral("我的收藏"), QStringLiteral("R&B")}) {
            QFile file(run.dir.path() + "Mls/" + list + ".Mls");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_NO_FATAL_FAILURE(logIn(run));
        list = listOf(run);
        program().showDownloads();
        QCoreApplication::processEvents();
    }
    void TearDown() override { run.program->workers().shutdown(); }
    Program& program() { return *run.program; }
    DownloadsView& view() { return program().downloadsView(); }
    QStringList names() {
        QStringList n;
        for (const Task& t : program().downloads().list().tasks())
            n << t.name;
        return n;
    }
    QAction* item(const char* name) { return tb::test::named<QAction>(view().menu(), name); }
    int selected() {
        const auto rows = list->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }
    // The list file as the next run would read it.
    QStringList savedNames() {
        QStringList n;
        for (const Task& t : downloads::readTasks(fs::path((run.dir.path() + "download.list").toStdString())))
            n << t.name;
        return n;
    }

    tb::test::TestProgram run;
    QTreeView* list = nullptr;
};

TEST_F(DownloadCommands, TheListLoadsAtLoginWithItsLook) {
    EXPECT_EQ(names(), (QStringList{"A.wma", "B.wma", "C.wma", "D.wma"}));
    EXPECT_EQ(program().downloads().list().task(0).state, TaskState::Finished);
    EXPECT_EQ(program().downloads().list().task(1).state, TaskState::Waiting);
    EXPECT_EQ(list->toolTip(), QStringLiteral("右键下载管理!!"));

    // Stripes from the first row; the row in transfer draws its text in its colour.
    auto& model = program().downloads().list();
    model.setState(2, TaskState::Transferring);
    DelegateProbe probe;
    EXPECT_EQ(probe.option(model.index(0, 1)).backgroundBrush.color(), QColor(247, 245, 243));
    EXPECT_EQ(probe.option(model.index(1, 1)).backgroundBrush.color(), QColor(Qt::white));
    EXPECT_EQ(probe.option(model.index(2, 1)).palette.color(QPalette::Text), QColor(217, 53, 94));
    EXPECT_NE(probe.option(model.index(1, 1)).palette.color(QPalette::Text), QColor(217, 53, 94));
    EXPECT_TRUE(probe.option(model.index(0, 0)).features & QStyleOptionViewItem::HasDecoration);
    EXPECT_FALSE(probe.option(model.index(0, 0)).icon.isNull());
    model.setState(2, TaskState::Waiting);

    // The name column takes what the others leave, on every resize. The others are at
    // least their design widths, wider where their usual texts need it in the font in use.
    for (int width : {700, 520, 900}) {
        list->resize(width, 300);
        QCoreApplication::processEvents();
        int others = 0;
        for (int column = 0; column < DownloadListModel::ColumnCount; ++column) {
            if (column == DownloadListModel::NameColumn)
                continue;
            EXPECT_GE(list->header()->sectionSize(column), DownloadListModel::columns()[size_t(column)].width)
                << column;
            others += list->header()->sectionSize(column);
        }
        EXPECT_EQ(list->header()->sectionSize(DownloadListModel::NameColumn),
                  list->viewport()->width() - others)
            << width;
        EXPECT_GE(list->header()->sectionSize(DownloadListModel::NameColumn), list->width() - others - 20)
            << width;
    }

    // "下载管理" of the services menu shows the section and its status text.
    program().catalogueView().openSection(catalogue::NewSongs);
    QAction* manage = nullptr;
    for (QAction* a : program().catalogueView().servicesMenu()->actions())
        if (a->text() == QStringLiteral("下载管理"))
            manage = a;
    ASSERT_NE(manage, nullptr);
    manage->trigger();
    EXPECT_EQ(tb::test::named<QStackedWidget>(&run.window(), "list_page")->currentWidget(),
              tb::test::named<QWidget>(&run.window(), "mts3"));
    EXPECT_EQ(program().catalogue().state().currentSection, catalogue::Downloads);
    EXPECT_EQ(statusLine(run), QStringLiteral("　[下载管理] : 共有4首下载歌曲"));
}

TEST_F(DownloadCommands, MenuItemsFollowTheSelectedRowsIcon) {
    auto& model = program().downloads().list();
    model.setState(2, TaskState::Transferring);
    struct Case {
        int row;
        std::pair<bool, bool> items;  // start, stop
    };
    for (const Case& c :
         {Case{0, {false, false}}, Case{1, {true, false}}, Case{2, {false, true}}, Case{3, {false, false}}})
        EXPECT_EQ(itemsFor(view(), list, c.row), c.items) << c.row;
    // Without a selected row the items keep their last state.
    list->selectionModel()->clearSelection();
    view().prepareMenu();
    EXPECT_EQ(std::make_pair(view().startItem()->isEnabled(), view().stopItem()->isEnabled()),
              std::make_pair(false, false));
    model.setState(2, TaskState::Waiting);
}

TEST_F(DownloadCommands, MovesKeepTheRowSelectedAndSaveTheList) {
    selectRows(list, {2});
    item("N38")->trigger();
    EXPECT_EQ(names(), (QStringList{"C.wma", "A.wma", "B.wma", "D.wma"}));
    EXPECT_EQ(selected(), 0);
    item("N41")->trigger();
    EXPECT_EQ(names(), (QStringList{"A.wma", "B.wma", "D.wma", "C.wma"}));
    EXPECT_EQ(selected(), 3);

    // A drop of the selected row onto row 1 puts it where row 1 was.
    selectRows(list, {3});
    auto drop = [&](const QPoint& at, QMimeData* data) {
        // A drop follows the drag's entry into the list, which makes the list its target.
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDropEvent event(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &event);
        delete data;
    };
    drop(list->visualRect(list->model()->index(1, 1)).center(), view().dragData());
    EXPECT_EQ(names(), (QStringList{"A.wma", "C.wma", "B.wma", "D.wma"}));
    EXPECT_EQ(selected(), 1);
    // A drop where there is no row, or of anything but this list's rows, does nothing.
    drop(QPoint(5, list->viewport()->height() - 2), view().dragData());
    auto* foreign = new QMimeData;
    foreign->setText(QStringLiteral("C.wma"));
    drop(list->visualRect(list->model()->index(3, 1)).center(), foreign);
    EXPECT_EQ(names(), (QStringList{"A.wma", "C.wma", "B.wma", "D.wma"}));
    EXPECT_EQ(savedNames(), names());
}

TEST_F(DownloadCommands, DeletingKeepsTheFilesAndSavesTheList) {
    QFile::remove(fileIn("B.wma"));
    QDir().mkpath(folder.path() + "/Mywma");
    QFile kept(fileIn("B.wma"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("part");
    kept.close();

    // The Delete key deletes the selected rows.
    selectRows(list, {1, 2});
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(names(), (QStringList{"A.wma", "D.wma"}));
    EXPECT_EQ(statusLine(run), QStringLiteral("　[下载管理] : 共有2首下载歌曲"));
    EXPECT_TRUE(QFile::exists(fileIn("B.wma")));
    EXPECT_EQ(savedNames(), names());

    // Nothing selected: nothing happens.
    list->selectionModel()->clearSelection();
    item("del_download")->trigger();
    EXPECT_EQ(names(), (QStringList{"A.wma", "D.wma"}));

    item("del_havedownload")->trigger();
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(statusLine(run), QStringLiteral("　[下载管理] : 共有0首下载歌曲"));
    EXPECT_TRUE(savedNames().isEmpty());
}

TEST_F(DownloadCommands, FolderPageAndFavouritesItems) {
    // A waiting row: the not-finished message, nothing opens.
    run.desktop->requests.clear();
    selectRows(list, {1});
    item("open_download")->trigger();
    ASSERT_EQ(run.prompts->shown.size(), 1u);
    EXPECT_EQ(run.prompts->shown[0].text, downloads::kNotFinishedText);
    EXPECT_EQ(run.prompts->shown[0].caption, downloads::kOpenFolderCaption);
    EXPECT_TRUE(run.desktop->requests.isEmpty());

    // A finished row whose file is gone: the missing message, then its folder opens.
    QDir().mkpath(folder.path() + "/Mywma");
    selectRows(list, {0});
    item("open_download")->trigger();
    ASSERT_EQ(run.prompts->shown.size(), 2u);
    EXPECT_EQ(run.prompts->shown[1].text, downloads::kFileMissingText);
    ASSERT_EQ(run.desktop->requests.size(), 1);
    EXPECT_TRUE(run.desktop->requests[0].startsWith(QStringLiteral("open file://")));
    EXPECT_TRUE(run.desktop->requests[0].endsWith(QStringLiteral("/Mywma")));

    // Web page 20.
    run.desktop->requests.clear();
    item("wmamp31")->trigger();
    ASSERT_EQ(run.desktop->requests.size(), 1);
    EXPECT_TRUE(run.desktop->requests[0].startsWith(QStringLiteral("open http")));

    // The favourites submenu lists the names with the current one checked, and hands on
    // the selected rows top to bottom.
    selectRows(list, {2, 0});
    view().prepareMenu();
    const QStringList lists = program().favourites().names();
    const auto actions = view().favouritesMenu()->actions();
    ASSERT_EQ(actions.size(), lists.size());
    for (int i = 0; i < lists.size(); ++i) {
        EXPECT_EQ(actions[i]->text(), QString(lists[i]).replace("&", "&&"));
        EXPECT_EQ(actions[i]->isChecked(), lists[i] == program().favourites().currentList());
    }
    ASSERT_EQ(lists.size(), 2);
    QSignalSpy added(&view(), &DownloadsView::addToFavouritesRequested);
    actions[0]->trigger();
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toString(), lists[0]);
    const auto rows = added.at(0).at(1).value<std::vector<favourites::DownloadedRow>>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].fileCell, QStringLiteral("A.wma"));
    EXPECT_EQ(rows[1].fileCell, QStringLiteral("C.wma"));
    EXPECT_EQ(rows[0].data, program().downloads().list().task(0).taskData);
}

}  // namespace
}  // namespace tb::gui
