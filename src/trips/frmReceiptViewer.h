// frmReceiptViewer: one receipt full size, fitted to the window or zoomed, turned a quarter at a
// time, a PDF page by page, with Previous and Next through the trip's receipts.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

class QBuffer;
class QLabel;
class QPdfDocument;
class QScrollArea;

class frmReceiptViewer : public QDialog {
    Q_OBJECT
public:
    // The receipt at `index` of `count`; `load(i)` gives the caption and bytes of receipt i.
    using Loader = std::function<std::pair<QString, QByteArray>(int index)>;
    frmReceiptViewer(int count, int index, Loader load, QWidget* parent);
    ~frmReceiptViewer() override;

    // A page is never drawn larger than this on its longer side, in device pixels: at 8000 px a
    // page already takes 256 MB, and the zoom stops there.
    static constexpr int kMostSide = 8000;
    // Room around the page for its edge and shadow.
    static constexpr int kPageMargin = 10;

    int pageCount() const { return m_pageCount; }
    int pageIndex() const { return m_page; }
    int receiptIndex() const { return m_index; }
    // 1 shows an image pixel for pixel and a PDF page at 96 dots per inch.
    double scale() const;
    bool fitted() const { return m_fit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void addKeys();
    void showReceipt(int index);
    void showPage();
    void step(int by);
    void goToPage(int page);
    void zoom(bool in);
    void fit();
    void scrollBy(Qt::Orientation orientation, int direction);

    // The page's size at scale 1, turned as shown.
    QSizeF naturalSize() const;
    double fitScale() const;
    double mostScale() const;
    double leastScale() const;
    // The page drawn afresh from the receipt's bytes at `size` (device pixels, not yet turned),
    // on white.
    QImage drawPage(const QSize& size) const;

    int m_count;
    int m_index = 0;
    Loader m_load;
    QByteArray m_bytes;
    std::unique_ptr<QBuffer> m_pdfBuffer;
    std::unique_ptr<QPdfDocument> m_pdf;
    QSize m_imageSize;    // an image's size as its camera meant it to stand
    QImage m_wholeImage;  // a small image decoded once, drawn at any size from here
    int m_pageCount = 0;
    int m_page = 0;
    int m_turns = 0;  // quarter turns clockwise
    bool m_fit = true;
    double m_scale = 1.0;  // while not fitted
    QLabel* m_caption = nullptr;
    QLabel* m_picture = nullptr;
    QScrollArea* m_scroll = nullptr;
};
