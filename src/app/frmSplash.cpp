// The splash window: who the program belongs to, which version runs, and a progress bar
// that fills in nine steps while start-up finishes.
#include "frmSplash.h"

#include "app/modMain.h"
#include "gui/pointer.h"
#include "kit/look.h"
#include "kit/modGlobal.h"
#include "platform/appinfo.h"
#include "platform/twips.h"
#include "travel/travellog.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>

using gui::Pointer;

namespace {
frmSplash::Pace& pace()
{
    static frmSplash::Pace p = [](qint16 seconds) { return WaitSeconds(seconds); };
    return p;
}

// Runs a step and forgets its failure: the splash never stops start-up.
template <typename Step>
void ignoring(Step step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);  // the owner's name and city as typed, never markup
    label->setFont(font);
    label->setCursor(Qt::WaitCursor);
    return label;
}
}  // namespace

frmSplash::Pace frmSplash::setPace(Pace newPace)
{
    std::swap(pace(), newPace);
    return newPace;
}

void frmSplash::Run()
{
    std::unique_ptr<frmSplash> splash(new frmSplash);
    splash->Form_Load();
}

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Run owns the splash and is still using it when a shutdown arrives during the start.
    KeepThroughShutDown(this);
    buildWindow();
}

void frmSplash::buildWindow()
{
    setFixedSize(platform::twipsToPixels(7380), platform::twipsToPixels(4245));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Panel);
    Frame1->setFrameShadow(QFrame::Raised);
    Frame1->setLineWidth(2);
    Frame1->setCursor(Qt::WaitCursor);
    outer->addWidget(Frame1);

    auto* layout = new QGridLayout(Frame1);
    layout->setContentsMargins(12, 10, 12, 8);
    layout->setHorizontalSpacing(12);

    auto* barRow = new QHBoxLayout;
    lblLicenseTo = makeLabel(Frame1, "lblLicenseTo", QStringLiteral("Initalizing"), look::arialNarrow(8.25));
    proBar = new QProgressBar(Frame1);
    proBar->setObjectName(QStringLiteral("proBar"));
    proBar->setFixedSize(platform::twipsToPixels(6045), platform::twipsToPixels(300));
    proBar->setTextVisible(false);
    barRow->addWidget(lblLicenseTo);
    barRow->addWidget(proBar);
    barRow->addStretch();
    layout->addLayout(barRow, 0, 0, 1, 2);

    imgLogo = makeLabel(Frame1, "imgLogo", QString(), QFont());
    imgLogo->setFixedSize(platform::twipsToPixels(1725), platform::twipsToPixels(2745));
    imgLogo->setScaledContents(true);
    layout->addWidget(imgLogo, 1, 0, 4, 1, Qt::AlignTop);

    lblCompany = makeLabel(Frame1, "lblCompany", QStringLiteral("CompanyName"), look::arial(12));
    lblCity = makeLabel(Frame1, "lblCity", QStringLiteral("City"), look::arial(12));
    lblProductName = makeLabel(Frame1, "lblProductName", QStringLiteral("Roadfarer"), look::arial(26.25));
    lblProductName->setAlignment(Qt::AlignCenter);
    lblVersion = makeLabel(Frame1, "lblVersion", QStringLiteral("Version"), look::arial(11.25));
    lblVersion->setAlignment(Qt::AlignRight);
    layout->addWidget(lblCompany, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(lblCity, 2, 1, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(lblProductName, 3, 1, Qt::AlignCenter);
    layout->addWidget(lblVersion, 4, 1, Qt::AlignRight | Qt::AlignTop);
    layout->setRowStretch(3, 1);

    lblWarning = makeLabel(Frame1, "lblWarning", QStringLiteral("Copyright"), look::arialNarrow(8.25));
    lblWarning->setFixedWidth(platform::twipsToPixels(6735));
    layout->addWidget(lblWarning, 5, 0, 1, 2, Qt::AlignLeft);
}

void frmSplash::Form_Load()
{
    ignoring([] { travelLog().renew(); });
    ignoring([this] { imgLogo->setPixmap(look::loadPicture(QStringLiteral("images/trip.jpg"))); });
    ignoring([this] {
        lblLicenseTo->setText(QStringLiteral("Initalizing: "));
        lblCompany->setText(strOwnerName);
        lblCity->setText(strOwnerCity);
        lblVersion->setText(QStringLiteral("Version ") + platform::appVersion());
        lblProductName->setText(QStringLiteral("Roadfarer"));
        lblWarning->setText(platform::appCopyright());
    });
    ignoring([this] { gui::setWindowPointer(this, Pointer::Hourglass); });
    ignoring([this] {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        show();
    });
    ignoring([this] { takeKeys(); });
    ignoring([this] { RunProgress(); });
}

// A window manager gives a splash window no keyboard focus, and the main window is not shown yet:
// the keys come here only when the splash holds them. X grants that once the window is mapped.
void frmSplash::takeKeys()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;  // elsewhere the splash is given the focus, or no keyboard can be held at all
    QWindow* window = windowHandle();
    for (int wait = 0; window && !window->isExposed() && wait < 50; ++wait) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    grabKeyboard();
}

// A key or a click anywhere while the splash shows: the owner wants to begin.
bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        m_skipped = true;
    return QWidget::eventFilter(watched, event);
}

void frmSplash::RunProgress()
{
    proBar->setRange(0, 16);
    qApp->installEventFilter(this);
    // A shutdown or logout while the splash shows ends the start here.
    for (int value = 0; value <= 14 && !ProgramEnded(); value += 2) {
        proBar->setValue(value);
        if (!m_skipped)
            ignoring([] { pace()(0); });
    }
    qApp->removeEventFilter(this);
    releaseKeyboard();
    proBar->setValue(16);
    gui::setWindowPointer(this, Pointer::Arrow);
}
