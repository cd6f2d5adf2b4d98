// frmReportPreview: the modeless preview of a report's pages, with page navigation, zoom,
// Print (default printer) and Export PDF. Its objectName is the report's name.
#pragma once

#include "reportengine.h"

#include <QWidget>
#include <map>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class ReportObject;

class frmReportPreview : public QWidget {
    Q_OBJECT
public:
    // Creates the window with the report's start-up settings and shows it in the main window.
    static frmReportPreview* open(const ReportObject& report);

    // Shows the report's first page at once; the page count follows as soon as the report has
    // been measured, and every other page is laid out when it is shown.
    void setReport(std::shared_ptr<report::PagedReport> report);
    void setDocument(report::Document document);
    // What Export PDF offers to name the file: "Trip T-12" gives "Trip T-12 2026-12-15.pdf".
    void setFileTitle(const QString& title) { m_fileTitle = title; }
    const QString& fileTitle() const { return m_fileTitle; }
    // Every page at once (laid out on first use), for small reports and tests.
    const report::Document& document() const;
    const report::Page* shownPage() const;
    // The page count, or -1 until the report has been measured.
    int knownPageCount() const;
    int currentPage() const { return m_page; }  // from 0
    double zoom() const { return m_zoom; }      // 1.0 = actual size

    // Puts a bar of controls above the page buttons (the summaries' period choice).
    void addTopBar(QWidget* bar);

    // Closes the window (and its frame in the main window).
    void unload();

    // The work behind the buttons that open dialogs, for callers that already know the file.
    void exportPdf(const QString& file);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit frmReportPreview(QWidget* parent = nullptr);
    void buildControls();
    void showPage(int page);
    void countPages();
    void layPagesAround(int page);
    int pageCount();
    void applyZoom();

    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void cboZoom_Changed();
    void cmdPrint_Click();
    void cmdExportPdf_Click();
    void offerPdfInsteadOfPrinting();

    std::shared_ptr<report::PagedReport> m_report;
    // The shown page and a few around it, laid out together: paging on costs one reading of the
    // rows for every few pages, and no more pages than these are kept.
    std::map<int, report::Page> m_nearby;
    mutable std::optional<report::Document> m_allPages;
    QString m_fileTitle;
    int m_page = 0;
    double m_zoom = 1.0;
    QPushButton* m_first = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QScrollArea* m_scroll = nullptr;
    class PageView* m_view = nullptr;
};
