// The receipts of a trip in the trip windows: the count beside each receipts box, the panel,
// a new trip's receipts waiting for its Save, and a stored trip's changing at once.
#include "common/responder.h"
#include "common/seed.h"
#include "common/showwindow.h"
#include "common/testfolder.h"
#include "common/windowdriver.h"
#include "gui/preferences.h"
#include "travel/receipts.h"
#include "travel/travellog.h"
#include "trips/frmAddTrip.h"
#include "trips/frmReceipts.h"
#include "trips/frmUpdateTrip.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <gtest/gtest.h>

void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

class ReceiptPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        folder.installResources();
        insertUser(folder, {1,
                            QStringLiteral("U-1"),
                            QStringLiteral("Ann"),
                            QStringLiteral("Lee"),
                            {},
                            {},
                            {},
                            {},
                            {},
                            QStringLiteral("Ann Lee")});
        QImage image(50, 40, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(picture, "PNG"));
    }
    void TearDown() override
    {
        travelLog().release();
        QLocale::setDefault(QLocale::c());
    }

    static QString count(QWidget* window, int k)
    {
        return drive::find<QToolButton>(window, QStringLiteral("cmdReceipts_%1").arg(k))->text();
    }
    static bool ticked(QWidget* window, int k)
    {
        return drive::find<QCheckBox>(window, QStringLiteral("chkBox_%1").arg(k))->isChecked();
    }
    // Opens the panel from expense k's count button and runs `act` in it.
    static void inPanel(QWidget* window, int k, const std::function<void(frmReceipts*)>& act)
    {
        drive::whileModal(
            QStringLiteral("frmReceipts"),
            [&] {
                QTest::mouseClick(drive::find<QToolButton>(window, QStringLiteral("cmdReceipts_%1").arg(k)),
                                  Qt::LeftButton);
            },
            [&](QWidget* panel) { act(static_cast<frmReceipts*>(panel)); });
    }
    static void showFirstTrip(QWidget* window)
    {
        auto* view = drive::find<QTreeView>(window, QStringLiteral("lvTrips"));
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
    }
    std::vector<std::pair<QString, int>> stored() const
    {
        std::vector<std::pair<QString, int>> rows;
        auto rs =
            folder.query(QStringLiteral("SELECT TripID, coalesce(Expense, -1) AS k FROM tblReceipts ORDER BY ID;"));
        for (; !rs->eof(); rs->moveNext())
            rows.emplace_back(rs->field(QStringLiteral("TripID")).toString(), rs->field(QStringLiteral("k")).toInt());
        return rows;
    }

    TestFolder folder;
    Responder responder;
    const QString picture = folder.path() + QStringLiteral("/taxi.png");
};

// Added by file and by paste, a new trip's receipts wait with a count and a ticked box, and go
// with the trip when it is saved.
TEST_F(ReceiptPanel, ANewTripsReceiptsWaitAndGoWithItsSave)
{
    auto window = std::make_unique<frmAddTrip>();
    window->show();
    EXPECT_EQ(count(window.get(), 0), QStringLiteral("0"));
    QApplication::clipboard()->setImage(QImage(QSize(20, 20), QImage::Format_RGB32));
    inPanel(window.get(), 0, [&](frmReceipts* panel) {
        panel->addFiles({picture});
        drive::click(panel, QStringLiteral("cmdPaste"));
        EXPECT_EQ(panel->findChild<QListWidget*>(QStringLiteral("lstReceipts"))->count(), 2);
    });
    EXPECT_EQ(count(window.get(), 0), QStringLiteral("2"));
    EXPECT_TRUE(ticked(window.get(), 0));
    EXPECT_TRUE(stored().empty()) << "nothing is stored before the trip is";

    drive::type(window.get(), 1, QStringLiteral("1000"));
    drive::type(window.get(), 2, QStringLiteral("1100"));
    drive::typeKeys(drive::find<QPlainTextEdit>(window.get(), QStringLiteral("txtBox_0")), QStringLiteral("Bangor"));
    drive::click(window.get(), QStringLiteral("cmdSave"));
    EXPECT_EQ(stored(), (std::vector<std::pair<QString, int>>{{"T-1", 0}, {"T-1", 0}}));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(folder.scalar(QStringLiteral("SELECT Sha256 FROM tblReceipts WHERE FileName = 'taxi.png';")).toString(),
              QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()));
}

// Closing a new trip that holds waiting receipts asks, as typed work does; discarded, none is stored.
TEST_F(ReceiptPanel, ClosingANewTripWithReceiptsAsksFirst)
{
    auto window = std::make_unique<frmAddTrip>();
    window->show();
    inPanel(window.get(), 3, [&](frmReceipts* panel) { panel->addFiles({picture}); });
    responder.answer(QMessageBox::Discard);
    drive::click(window.get(), QStringLiteral("cmdExit"));
    ASSERT_FALSE(responder.asked().empty());
    EXPECT_EQ(responder.asked().front().defaultButton, QMessageBox::Save);
    EXPECT_TRUE(stored().empty());
}

// A stored trip's receipts change at once: moved to another expense, removed (asking), and the
// box of an expense that lost its last one cleared when the owner agrees. A file dropped on the
// window goes to the whole trip.
TEST_F(ReceiptPanel, AStoredTripsReceiptsChangeAtOnce)
{
    TripRow trip;
    trip.userName = QStringLiteral("Ann Lee");
    insertTrip(folder, trip);
    folder.exec(QStringLiteral("UPDATE tblTrips SET R0X = 'YES';"));
    {
        auto db = folder.open();
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        receipts::add(*db, QStringLiteral("T-1"), 0, QStringLiteral("taxi.png"), file.readAll());
    }
    auto window = showWindow<frmUpdateTrip>();
    EXPECT_FALSE(drive::find<QToolButton>(window.get(), QStringLiteral("cmdReceipts_0"))->isEnabled())
        << "no trip shown yet";
    showFirstTrip(window.get());
    EXPECT_EQ(count(window.get(), 0), QStringLiteral("1"));

    responder.answerNext({QMessageBox::Yes, QMessageBox::Yes});  // remove it; clear the box
    inPanel(window.get(), 0, [&](frmReceipts* panel) {
        auto* list = panel->findChild<QListWidget*>(QStringLiteral("lstReceipts"));
        list->setCurrentRow(0);
        drive::click(panel, QStringLiteral("cmdRemove"));
        EXPECT_EQ(list->count(), 0);
    });
    EXPECT_TRUE(stored().empty()) << "removed from the log at once";
    EXPECT_FALSE(ticked(window.get(), 0));
    EXPECT_EQ(count(window.get(), 0), QStringLiteral("0"));

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(picture)});
    QWidget* form = drive::find<QCheckBox>(window.get(), QStringLiteral("chkBox_0"))->parentWidget();
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drive::whileModal(
        QStringLiteral("frmReceipts"),
        [&] {
            // Straight to the form: offscreen there is no drag to start the drop.
            static_cast<QObject*>(form)->event(&drop);
            QCoreApplication::processEvents();
        },
        [](QWidget*) {});
    EXPECT_EQ(stored(), (std::vector<std::pair<QString, int>>{{"T-1", -1}})) << "dropped on the window: the whole trip";
}

// Deleting a trip says how many receipts go with it, and takes them.
TEST_F(ReceiptPanel, DeletingATripNamesItsReceipts)
{
    TripRow trip;
    trip.userName = QStringLiteral("Ann Lee");
    insertTrip(folder, trip);
    {
        auto db = folder.open();
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        receipts::add(*db, QStringLiteral("T-1"), 0, QStringLiteral("a.png"), bytes);
        receipts::add(*db, QStringLiteral("T-1"), std::nullopt, QStringLiteral("b.png"), bytes);
    }
    auto window = showWindow<frmUpdateTrip>();
    showFirstTrip(window.get());
    responder.answerNext({QMessageBox::Yes, QMessageBox::No});
    drive::click(window.get(), QStringLiteral("cmdDelete"));
    ASSERT_FALSE(responder.asked().empty());
    EXPECT_TRUE(responder.asked().front().text.endsWith(QStringLiteral("Its 2 receipts are deleted with it.")))
        << responder.asked().front().text.toStdString();
    EXPECT_TRUE(stored().empty());
}

// A file the trip already holds is added again only when the owner says so, on a new trip as on
// a stored one.
TEST_F(ReceiptPanel, AFileAlreadyAttachedIsAddedAgainOnlyOnYes)
{
    TripRow trip;
    trip.userName = QStringLiteral("Ann Lee");
    insertTrip(folder, trip);
    const QString copy = folder.path() + QStringLiteral("/taxi copy.png");
    ASSERT_TRUE(QFile::copy(picture, copy));
    const std::pair<const char*, std::function<std::unique_ptr<QWidget>()>> windows[] = {
        {"new trip", [] { return std::unique_ptr<QWidget>(showWindow<frmAddTrip>()); }},
        {"stored trip", [] {
             auto window = std::unique_ptr<QWidget>(showWindow<frmUpdateTrip>());
             showFirstTrip(window.get());
             return window;
         }}};
    for (const auto& [name, open] : windows) {
        SCOPED_TRACE(name);
        const auto window = open();
        inPanel(window.get(), 1, [&](frmReceipts* panel) {
            auto* list = panel->findChild<QListWidget*>(QStringLiteral("lstReceipts"));
            panel->addFiles({picture});
            ASSERT_EQ(list->count(), 1);
            responder.answerNext({QMessageBox::No});
            panel->addFiles({copy});
            ASSERT_EQ(responder.asked().size(), 1u);
            EXPECT_EQ(responder.asked()[0].text,
                      QStringLiteral("taxi copy.png is already attached to this trip as taxi.png (Meals). "
                                     "Attach it again?"));
            EXPECT_EQ(responder.asked()[0].buttons, QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(list->count(), 1) << "No attaches nothing";
            responder.answerNext({QMessageBox::Yes});
            panel->addFiles({copy});
            EXPECT_EQ(responder.asked().size(), 1u);
            EXPECT_EQ(list->count(), 2);
        });
        drive::flushClosedWindows();
    }
    EXPECT_EQ(stored(), (std::vector<std::pair<QString, int>>{{"T-1", 1}, {"T-1", 1}}));
}

// Runs `act` on the file dialog named `name` that clicking `button` of the panel opens.
void inFileDialog(frmReceipts* panel, const char* button, const char* name,
                  const std::function<void(QFileDialog*)>& act)
{
    drive::whileModal(
        QLatin1String(name), [&] { drive::click(panel, QLatin1String(button)); },
        [&](QWidget* dialog) { act(static_cast<QFileDialog*>(dialog)); });
}

// The receipts' file dialogs never open among the log's own files: first in Pictures (else the
// home folder), then in the folder a receipt was last added from or saved to.
TEST_F(ReceiptPanel, FileDialogsOpenInTheReceiptsFolderNeverTheDataFolder)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString fallback = QDir(QFileInfo(pictures).isDir() ? pictures : QDir::homePath()).absolutePath();
    QTemporaryDir scans, saved;
    const QString scan = scans.path() + QStringLiteral("/fuel.png");
    ASSERT_TRUE(QFile::copy(picture, scan));
    // As an older version could leave it: the last folder inside the data folder.
    gui::preferences()->setValue(QStringLiteral("Receipts/LastFolder"), folder.path() + QStringLiteral("/mdb"));
    EXPECT_EQ(receiptFolder(), fallback);

    auto window = std::make_unique<frmAddTrip>();
    window->show();
    inPanel(window.get(), 2, [&](frmReceipts* panel) {
        inFileDialog(panel, "cmdAdd", "dlgAddReceipts", [&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->directory().absolutePath(), fallback);
            dialog->selectFile(scan);
            static_cast<QDialog*>(dialog)->accept();
        });
        ASSERT_EQ(panel->findChild<QListWidget*>(QStringLiteral("lstReceipts"))->count(), 1);
        inFileDialog(panel, "cmdAdd", "dlgAddReceipts", [&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->directory().absolutePath(), QDir(scans.path()).absolutePath());
        });
        panel->findChild<QListWidget*>(QStringLiteral("lstReceipts"))->setCurrentRow(0);
        inFileDialog(panel, "cmdSaveAs", "dlgSaveReceipt", [&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->directory().absolutePath(), QDir(scans.path()).absolutePath());
            dialog->selectFile(saved.path() + QStringLiteral("/fuel.png"));
            static_cast<QDialog*>(dialog)->accept();
        });
        EXPECT_TRUE(QFileInfo::exists(saved.path() + QStringLiteral("/fuel.png")));
        inFileDialog(panel, "cmdSaveAs", "dlgSaveReceipt", [&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->directory().absolutePath(), QDir(saved.path()).absolutePath());
        });
    });
}

}  // namespace
