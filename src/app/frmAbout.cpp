// The About window. It reads no database, so unlike the other windows it leaves the log's component as it is.
#include "frmAbout.h"

#include "gui/pointer.h"
#include "kit/look.h"
#include "platform/appinfo.h"
#include "platform/datafolder.h"
#include "platform/twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
QPointer<frmAbout> g_about;
constexpr int kDataFolderHeight = 34;  // two short lines for the data folder

// The About text is HTML of our own; without its file the box stays empty. Qt would show the
// file's last line end as a blank after the text.
void showAboutText(QTextBrowser* box)
{
    QFile file(platform::resourceFolder() + QStringLiteral("/text/about.html"));
    if (file.open(QIODevice::ReadOnly))
        box->setHtml(QString::fromUtf8(file.readAll()).trimmed());
}

template <typename Step>
void ignoring(Step step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}
}  // namespace

frmAbout* frmAbout::ShowWindow()
{
    // A window closed a moment ago is on its way out (deleted later); build a new one.
    if (g_about && !g_about->isVisible())
        g_about = nullptr;
    if (!g_about) {
        g_about = new frmAbout;
        g_about->Form_Load();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            g_about->move(screen->availableGeometry().center() - g_about->rect().center());
    }
    g_about->show();
    g_about->raise();
    g_about->activateWindow();
    return g_about;
}

frmAbout* frmAbout::instance()
{
    return g_about;
}

QString frmAbout::makerName()
{
    return QStringLiteral("Mossferry Software Works");
}

QString frmAbout::makerAddress()
{
    return QStringLiteral("12 Ferry Landing Road, Mossferry, ME 04915");
}

frmAbout::frmAbout(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildWindow();
}

// OK is drawn as the default button; a plain window, unlike a dialog, does not press it by itself.
void frmAbout::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdOK->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmAbout::buildWindow()
{
    setFont(look::arial(9.75, false));
    setFixedSize(platform::twipsToPixels(4605) + 20, platform::twipsToPixels(3975) + 20 + kDataFolderHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 8);
    layout->setSpacing(4);

    lblHeader = new QLabel(this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    look::styleHeader(lblHeader);
    lblHeader->setMinimumHeight(32);
    layout->addWidget(lblHeader);

    rtBox = new QTextBrowser(this);
    rtBox->setObjectName(QStringLiteral("rtBox"));
    rtBox->setOpenExternalLinks(true);
    rtBox->setMinimumHeight(platform::twipsToPixels(1905));
    layout->addWidget(rtBox, 1);

    Label2 = new QLabel(makerName(), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont script(QStringLiteral("Lucida Handwriting"));
    // Debian has no Lucida Handwriting; Z003 is the nearest script face it ships.
    script.setFamilies({QStringLiteral("Lucida Handwriting"), QStringLiteral("Z003")});
    script.setPointSizeF(8.25);
    script.setBold(true);
    Label2->setFont(script);
    Label2->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label2);

    Label3 = new QLabel(makerAddress(), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(look::arial(8.25));
    Label3->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label3);

    lblDataFolder = new QLabel(this);
    lblDataFolder->setObjectName(QStringLiteral("lblDataFolder"));
    lblDataFolder->setTextFormat(Qt::PlainText);  // a folder name may hold anything
    lblDataFolder->setFont(look::arial(8.25));
    lblDataFolder->setAlignment(Qt::AlignCenter);
    lblDataFolder->setWordWrap(true);
    lblDataFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lblDataFolder);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    look::styleButton(cmdOK);
    cmdOK->setDefault(true);
    layout->addWidget(cmdOK, 0, Qt::AlignHCenter);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void frmAbout::Form_Load()
{
    const QString version = platform::appTitle() + QStringLiteral("  ") + platform::appVersion();
    ignoring([this] { gui::setWindowPointer(this, gui::Pointer::Arrow); });
    ignoring([this] { setWindowIcon(look::loadIcon(QStringLiteral("images/mossferry.ico"))); });
    ignoring([this, &version] { setWindowTitle(QStringLiteral("About ") + version); });
    ignoring([this] { lblHeader->setText(QStringLiteral("Roadfarer  ") + platform::appVersion()); });
    ignoring([this] { showAboutText(rtBox); });
    ignoring([this] {
        lblDataFolder->setText(QStringLiteral("Your data: ") + QDir::toNativeSeparators(platform::dataFolder()));
    });
    ignoring([] { QCoreApplication::processEvents(); });
}

void frmAbout::cmdOK_Click()
{
    ignoring([] { QCoreApplication::processEvents(); });
    close();
}
