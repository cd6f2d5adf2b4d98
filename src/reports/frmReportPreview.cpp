// The report preview window.
#include "frmReportPreview.h"

#include "exportfile.h"
#include "exportfolder.h"
#include "gui/msgbox.h"
#include "kit/host.h"
#include "kit/windowkit.h"
#include "platform/appinfo.h"
#include "platform/datafolder.h"
#include "platform/error.h"
#include "reportobjects.h"
#include "reportprint.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace {

// There are 1440 twips to the inch; paper and window sizes reach this window in twips.
constexpr double kTwipsPerInch = 1440.0;
// Pages kept on either side of the one asked for, so at most 17 are held. From page index 20 the
// pages 12 to 28 are laid out, and paging on costs nothing more until 29.
constexpr int kPagesAround = 8;
// Both texts are entries of the zoom box and are compared with its current text in applyZoom, so
// list and comparison must share these constants.
const QString kFitWidth = QStringLiteral("Fit Width");
const QString kFitPage = QStringLiteral("Fit Page");

// At 96 dpi, paper 12240 twips wide becomes 12240 * 96 / 1440 = 816 pixels. A caller that wants a
// zoom multiplies it into dpi first.
int twipsToPixels(int twips, double dpi)
{
    return qRound(twips * dpi / kTwipsPerInch);
}

// The one place a report window joins the main window; without one (a tool, a test) it is a
// window of its own.
void showInMainWindow(QWidget* window, const QSize& size)
{
    if (kit::mainWindow()) {
        // The frame fits the window into the room it has.
        window->resize(size);
        kit::addChild(window);
        return;
    }
    window->resize(size);
    window->show();
}

}  // namespace

// Paints the current page at the window's zoom on white paper.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("pageView")); }

    // The page is borrowed, not copied: it lies in the window's m_nearby, so once that map is
    // emptied a new display() has to come before the next paint. A null page shows blank paper.
    void display(const report::Page* page, QSize paperTwips, double zoom)
    {
        m_page = page;
        m_paper = paperTwips;
        m_zoom = zoom;
        const double dpi = logicalDpiX() * zoom;
        // The fixed size is what the scroll area scrolls over. At 96 dpi and zoom 0.5, paper of
        // 12240 by 15840 twips takes 408 by 528 pixels.
        setFixedSize(twipsToPixels(paperTwips.width(), dpi), twipsToPixels(paperTwips.height(), dpi));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::gray);
        // A one pixel pen draws the right and bottom edges just outside the rectangle given, so it
        // is made one pixel smaller to keep them visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        if (!m_page)
            return;
        // From here on the painter counts in twips: at 96 dpi and zoom 1.5 the scale is 0.1, so an
        // inch of 1440 twips covers 144 pixels. The paper and its border are drawn before this
        // because they are measured in pixels.
        const double scale = logicalDpiX() * m_zoom / kTwipsPerInch;
        painter.scale(scale, scale);
        report::paintPage(painter, *m_page);
    }

private:
    const report::Page* m_page = nullptr;
    QSize m_paper;
    double m_zoom = 1.0;
};

frmReportPreview* frmReportPreview::open(const ReportObject& report)
{
    auto* window = new frmReportPreview;
    window->setObjectName(report.name());
    window->setWindowTitle(report.caption());
    const QString icon = platform::resourceFolder() + QStringLiteral("/images/mossferry.ico");
    if (QFile::exists(icon))
        window->setWindowIcon(QIcon(icon));
    // The one further display setting: the arrow as the window's own pointer.
    window->setCursor(Qt::ArrowCursor);
    const double dpi = window->logicalDpiX();
    const QSize size(twipsToPixels(report.windowTwips().width(), dpi),
                     twipsToPixels(report.windowTwips().height(), dpi));
    showInMainWindow(window, size);
    return window;
}

frmReportPreview::frmReportPreview(QWidget* parent) : QWidget(parent)
{
    // The window deletes itself when closed, so a pointer got from open() must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
}

void frmReportPreview::buildControls()
{
    auto button = [this](const char* name, const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        return b;
    };
    m_first = button("cmdFirst", QStringLiteral("|<"), QStringLiteral("First page"));
    m_previous = button("cmdPrevious", QStringLiteral("<"), QStringLiteral("Previous page"));
    m_next = button("cmdNext", QStringLiteral(">"), QStringLiteral("Next page"));
    m_last = button("cmdLast", QStringLiteral(">|"), QStringLiteral("Last page"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    // The first entry becomes the current one, so a preview starts at Fit Width. Any other entry
    // must be a number with a percent sign, since applyZoom reads the zoom from the text.
    m_zoomBox->addItems({kFitWidth, kFitPage, QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                         QStringLiteral("150%"), QStringLiteral("200%")});
    QPushButton* print = button("cmdPrint", QStringLiteral("&Print"), QStringLiteral("Print the report (Ctrl+P)"));
    QPushButton* exportPdf =
        button("cmdExportPdf", QStringLiteral("&Export PDF"), QStringLiteral("Save the report as a PDF file"));

    auto* bar = new QHBoxLayout;
    for (QWidget* w :
         {static_cast<QWidget*>(m_first), static_cast<QWidget*>(m_previous), static_cast<QWidget*>(m_pageLabel),
          static_cast<QWidget*>(m_next), static_cast<QWidget*>(m_last), static_cast<QWidget*>(m_zoomBox)})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(exportPdf);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPages"));
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QPushButton::clicked, this, &frmReportPreview::cmdFirst_Click);
    connect(m_previous, &QPushButton::clicked, this, &frmReportPreview::cmdPrevious_Click);
    connect(m_next, &QPushButton::clicked, this, &frmReportPreview::cmdNext_Click);
    connect(m_last, &QPushButton::clicked, this, &frmReportPreview::cmdLast_Click);
    // Connected only after the box is filled, so filling it does not call the handler.
    connect(m_zoomBox, &QComboBox::currentTextChanged, this, &frmReportPreview::cboZoom_Changed);
    connect(print, &QPushButton::clicked, this, &frmReportPreview::cmdPrint_Click);
    connect(exportPdf, &QPushButton::clicked, this, &frmReportPreview::cmdExportPdf_Click);
    kit::pressOnKey(this, QKeySequence(Qt::CTRL | Qt::Key_P), print);
    // The page keys turn pages, as in any viewer of printed pages; the arrows scroll within one.
    const std::pair<QKeySequence, QPushButton*> pageKeys[] = {{QKeySequence(Qt::Key_PageDown), m_next},
                                                              {QKeySequence(Qt::Key_PageUp), m_previous},
                                                              {QKeySequence(Qt::CTRL | Qt::Key_PageDown), m_last},
                                                              {QKeySequence(Qt::CTRL | Qt::Key_PageUp), m_first},
                                                              {QKeySequence(Qt::Key_End), m_last},
                                                              {QKeySequence(Qt::Key_Home), m_first},
                                                              {QKeySequence(Qt::CTRL | Qt::Key_End), m_last},
                                                              {QKeySequence(Qt::CTRL | Qt::Key_Home), m_first}};
    for (const auto& [key, button] : pageKeys)
        kit::pressOnKey(this, key, button);
    kit::closeOnEscape(this, [this] { unload(); });
}

void frmReportPreview::setDocument(report::Document document)
{
    // A finished document is wrapped as a paged report, so both kinds take the same path from here
    // on.
    setReport(std::make_shared<report::StoredPages>(std::move(document)));
}

void frmReportPreview::setReport(std::shared_ptr<report::PagedReport> report)
{
    // The report must not be null. Both page stores below belong to the previous report and have
    // to be emptied before showPage, which would otherwise find an old page 0 and show it.
    m_report = std::move(report);
    m_allPages.reset();
    m_nearby.clear();
    showPage(0);
    // The zero timer lets the event loop run first, so the first page can appear before the
    // measuring starts. The weak pointer does not keep a replaced report alive, and the comparison
    // skips the count if another report has been set meanwhile. With the window as context,
    // nothing runs after it is gone.
    if (!m_report->countKnown())
        QTimer::singleShot(0, this, [this, report = std::weak_ptr<report::PagedReport>(m_report)] {
            if (report.lock() == m_report)
                countPages();
        });
}

const report::Document& frmReportPreview::document() const
{
    // Collected once and kept until setReport empties it, so the reference returned holds only
    // until the next report is set. Without a report the document is empty.
    if (!m_allPages)
        m_allPages = m_report ? report::collectPages(*m_report) : report::Document();
    return *m_allPages;
}

int frmReportPreview::knownPageCount() const
{
    // Never starts the measuring, unlike pageCount(). It also gives -1 when there is no report,
    // where pageCount() gives 0.
    return m_report && m_report->countKnown() ? m_report->pageCount() : -1;
}

int frmReportPreview::pageCount()
{
    return m_report ? m_report->pageCount() : 0;
}

// Measures the report after its first page is on the screen, then shows "Page 1 of N" and the
// shown page again with its count.
void frmReportPreview::countPages()
{
    try {
        // Called for its effect: afterwards countKnown() holds, and showPage can lay out the
        // neighbours too.
        pageCount();
        m_nearby.clear();  // laid out before the count was known
        // The current page rather than the first, as the user may have turned pages before the
        // timer fired.
        showPage(m_page);
    } catch (const platform::Error& e) {
        ShowReportError(e);
    }
}

void frmReportPreview::addTopBar(QWidget* bar)
{
    bar->setParent(this);
    // Relies on buildControls having made a vertical layout. Index 0 puts a later bar above an
    // earlier one.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bar);
}

void frmReportPreview::unload()
{
    // In the main window the parent is the frame, which has to close with its content; on its own
    // the window closes itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void frmReportPreview::exportPdf(const QString& file)
{
    if (m_report)
        report::writePdf(*m_report, file);
}

void frmReportPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Both fit choices depend on the window's size, so the zoom is worked out anew; a percentage
    // comes out the same. Resizes before a report is set end at applyZoom's first check.
    applyZoom();
}

void frmReportPreview::showPage(int page)
{
    // Before the count is known only the first page can be shown; any other needs the count.
    const bool known = m_report && (page == 0 || m_report->countKnown());
    // Three cases: 0 means no report or no pages, -1 means not measured yet, which occurs only for
    // page 0, and anything else is the true count. Asking for another page of an unmeasured report
    // measures it here.
    const int count = !m_report ? 0 : known ? knownPageCount() : pageCount();
    const int last = count < 0 ? 0 : std::max(count - 1, 0);
    // Callers may pass a page out of range: with 12 pages, 15 becomes 11 and -1 becomes 0.
    m_page = std::clamp(page, 0, last);
    // An unknown count of -1 still lays out the page; only an empty report is left out.
    if (m_report && count != 0 && !m_nearby.count(m_page))
        layPagesAround(m_page);
    const QString of = count < 0 ? QStringLiteral("\u2026") : QString::number(count);
    // A count of -1 is not zero, so an unmeasured report reads "Page 1 of" and an ellipsis, while
    // an empty one reads "Page 0 of 0".
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(count ? m_page + 1 : 0).arg(of));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    // While the count is unknown, Next and Last stay enabled; pressing either measures the report
    // first.
    m_next->setEnabled(count < 0 || m_page + 1 < count);
    m_last->setEnabled(count < 0 || m_page + 1 < count);
    // Must follow the layout above, which may have discarded the page the view still points to;
    // this hands it the new one.
    applyZoom();
    m_scroll->verticalScrollBar()->setValue(0);
}

void frmReportPreview::layPagesAround(int page)
{
    m_nearby.clear();
    const int first = std::max(page - kPagesAround, 0);
    // Before the measuring only the page itself is laid out, which keeps the first display quick.
    // The end is not cut to the count, so pages() has to accept one past the last page: page 11 of
    // 12 asks for 3 to 19.
    const int last = m_report->countKnown() ? page + kPagesAround : page;
    // The laid out page is moved, not copied, into the map under its index from 0.
    m_report->pages(first, last, [this](report::Page& laid, int index) { m_nearby[index] = std::move(laid); });
}

const report::Page* frmReportPreview::shownPage() const
{
    const auto it = m_nearby.find(m_page);
    // Null when the layout delivered no such page. Map entries stay where they are, so the pointer
    // holds until m_nearby is emptied.
    return it == m_nearby.end() ? nullptr : &it->second;
}

void frmReportPreview::applyZoom()
{
    // Resizing and the zoom box can lead here before there is a report. Empty paper would mean
    // dividing by zero below.
    if (!m_view || !m_report || m_report->shell().paper.isEmpty())
        return;
    const QSize paper = m_report->shell().paper;
    const QString choice = m_zoomBox->currentText();
    // Room for the vertical scroll bar, so fitting the width never adds a horizontal one.
    const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Measured from the whole scroll area, whose size does not change when scroll bars come and
    // go. An area 900 pixels wide with a 17 pixel bar leaves 875, so paper 816 pixels wide gets a
    // zoom of about 1.07.
    const QSize viewport = m_scroll->size() - QSize(bar + 8, 8);
    const double actualWidth = paper.width() * logicalDpiX() / kTwipsPerInch;
    const double actualHeight = paper.height() * logicalDpiX() / kTwipsPerInch;
    if (choice == kFitWidth)
        m_zoom = viewport.width() / actualWidth;
    else if (choice == kFitPage)
        m_zoom = std::min(viewport.width() / actualWidth, viewport.height() / actualHeight);
    else
        m_zoom = QString(choice).remove(QLatin1Char('%')).toDouble() / 100.0;
    // Also keeps the zoom positive when the area is smaller than the room set aside for the bar.
    m_zoom = std::clamp(m_zoom, 0.1, 4.0);
    m_view->display(shownPage(), paper, m_zoom);
}

void frmReportPreview::cmdFirst_Click()
{
    showPage(0);
}

void frmReportPreview::cmdPrevious_Click()
{
    showPage(m_page - 1);
}

void frmReportPreview::cmdNext_Click()
{
    showPage(m_page + 1);
}

void frmReportPreview::cmdLast_Click()
{
    // pageCount() measures the report if need be. An empty report gives -1, which showPage turns
    // into page 0.
    showPage(pageCount() - 1);
}

void frmReportPreview::cboZoom_Changed()
{
    applyZoom();
}

void frmReportPreview::cmdPrint_Click()
{
    setCursor(Qt::WaitCursor);
    try {
        if (m_report)
            report::printReport(*m_report, this);
    } catch (const platform::Error& e) {
        // The arrow returns before the message box opens, so the user does not answer it under a
        // wait cursor.
        setCursor(Qt::ArrowCursor);
        if (e.number() == platform::err::PrinterInfoMissing)
            offerPdfInsteadOfPrinting();
        else
            ShowReportError(e);
    } catch (...) {
    }
    setCursor(Qt::ArrowCursor);
}

// Without a printer the report can still leave the program: as a PDF file printed elsewhere.
void frmReportPreview::offerPdfInsteadOfPrinting()
{
    const auto answer = gui::MsgBox(
        QStringLiteral("No printer is installed on this computer. Add one in the system's printer settings, or "
                       "export the report as a PDF file and print that later.\n\nExport the report as a PDF file now?"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QStringLiteral("Printer Error"));
    if (answer == QMessageBox::Yes)
        cmdExportPdf_Click();
}

void frmReportPreview::cmdExportPdf_Click()
{
    try {
        const QString file =
            report::askPdfFile(this, m_fileTitle.isEmpty() && m_report ? m_report->shell().name : m_fileTitle);
        if (file.isEmpty())
            return;
        exportPdf(file);
        // Reached only when the writing raised no error.
        report::showExported(QStringLiteral("The report was"), file);
    } catch (const platform::Error& e) {
        report::showExportError(e);
    } catch (...) {
    }
}
