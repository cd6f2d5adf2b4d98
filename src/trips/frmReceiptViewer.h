// frmReceiptViewer: one receipt full size, fitted to the window or zoomed, turned a quarter at a
// time, a PDF page by page, with Previous and Next through the trip's receipts.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <functional>
#include <vector>

class QLabel;
class QScrollArea;

class frmReceiptViewer : public QDialog {
    Q_OBJECT
public:
    // The receipt at `index` of `count`; `load(i)` gives the caption and bytes of receipt i.
    using Loader = std::function<std::pair<QString, QByteArray>(int index)>;
    frmReceiptViewer(int count, int index, Loader load, QWidget* parent);

    int pageCount() const { return int(m_pages.size()); }
    int receiptIndex() const { return m_index; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showReceipt(int index);
    void showPage();
    void step(int by);

    int m_count;
    int m_index = 0;
    Loader m_load;
    std::vector<QImage> m_pages;
    int m_page = 0;
    int m_turns = 0;    // quarter turns clockwise
    double m_zoom = 0;  // 0: fit the window
    QLabel* m_caption = nullptr;
    QLabel* m_picture = nullptr;
    QScrollArea* m_scroll = nullptr;
};
