// The viewer keeps only the bytes of the receipt it shows and draws its page afresh at every size
// it is shown at, so a zoomed page is as sharp as the file allows.
#include "trips/frmReceiptViewer.h"

#include "travel/receipts.h"

#include <QAction>
#include <QBuffer>
#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTransform>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A PDF page at scale 1 stands at the screen's usual 96 dots per inch.
constexpr double kPdfPixelsPerPoint = 96.0 / 72.0;
// Images up to this many pixels are decoded once and drawn at each size from that; larger ones
// are decoded again at the size shown, which a JPEG decoder does at a fraction of the cost.
constexpr qint64 kWholeImagePixels = 4'000'000;
// A zoom step, and the smallest a page is zoomed out to on its longer side.
constexpr double kZoomStep = 1.25;
constexpr double kLeastSide = 32.0;

// A page with transparent parts (a PDF page with no background of its own, a PNG) is paper: white.
QImage onWhite(const QImage& image)
{
    if (image.isNull() || !image.hasAlphaChannel())
        return image;
    QImage paper(image.size(), QImage::Format_RGB32);
    paper.setDevicePixelRatio(image.devicePixelRatio());
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(QPoint(0, 0), image);
    return paper;
}

// The picture of the page, with the page's edge and a soft shadow drawn in the margin around it
// so that a white page stands out from the grey.
class PageLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (pixmap().isNull()) {
            QLabel::paintEvent(event);
            return;
        }
        const QRect page(contentsRect().topLeft(), pixmap().deviceIndependentSize().toSize());
        QPainter painter(this);
        // Overlapping rings, darkest next to the page.
        constexpr int kShadow = 6;
        for (int i = 1; i <= kShadow; ++i)
            painter.fillRect(page.translated(2, 3).adjusted(-i, -i, i, i), QColor(0, 0, 0, 14));
        painter.drawPixmap(page.topLeft(), pixmap());
        painter.setPen(QColor(0, 0, 0, 120));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(page.adjusted(-1, -1, 0, 0));
    }
};

}  // namespace

frmReceiptViewer::frmReceiptViewer(int count, int index, Loader load, QWidget* parent)
    : QDialog(parent), m_count(count), m_load(std::move(load))
{
    setObjectName(QStringLiteral("frmReceiptViewer"));
    setWindowTitle(QStringLiteral("Receipt"));
    buildWindow();
    addKeys();
    resize(720, 640);
    showReceipt(index);
}

frmReceiptViewer::~frmReceiptViewer()
{
    // The document reads from the buffer until it is gone.
    m_pdf.reset();
    m_pdfBuffer.reset();
}

void frmReceiptViewer::buildWindow()
{
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_picture = new PageLabel;
    m_picture->setObjectName(QStringLiteral("lblPicture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPicture"));
    m_scroll->setWidget(m_picture);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The scroll area fills its picture's background; the margin round the page is the same grey.
    m_picture->setBackgroundRole(QPalette::Dark);
    // A fitted page follows the window's size, from the moment it first shows.
    m_scroll->viewport()->installEventFilter(this);

    auto* bar = new QHBoxLayout;
    const std::pair<const char*, QString> buttons[] = {
        {"cmdPrevious", QStringLiteral("&Previous")}, {"cmdNext", QStringLiteral("&Next")},
        {"cmdFit", QStringLiteral("&Fit")},           {"cmdZoomIn", QStringLiteral("Zoom &In")},
        {"cmdZoomOut", QStringLiteral("Zoom &Out")},  {"cmdRotate", QStringLiteral("&Rotate")},
        {"cmdClose", QStringLiteral("&Close")}};
    for (const auto& [name, caption] : buttons) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        bar->addWidget(button);
    }
    const auto on = [this](const char* name, auto action) {
        connect(findChild<QPushButton*>(QLatin1String(name)), &QPushButton::clicked, this, action);
    };
    on("cmdPrevious", [this] { step(-1); });
    on("cmdNext", [this] { step(1); });
    on("cmdFit", [this] { fit(); });
    on("cmdZoomIn", [this] { zoom(true); });
    on("cmdZoomOut", [this] { zoom(false); });
    on("cmdRotate", [this] {
        m_turns = (m_turns + 1) % 4;
        showPage();
    });
    on("cmdClose", [this] { accept(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(bar);
}

// The keys act wherever the focus is in the window, a button included. A keypad key finds its
// shortcut without the keypad too.
void frmReceiptViewer::addKeys()
{
    const auto keys = [this](const QList<QKeySequence>& sequences, auto action) {
        auto* shortcut = new QAction(this);
        shortcut->setShortcuts(sequences);
        shortcut->setShortcutContext(Qt::WindowShortcut);
        connect(shortcut, &QAction::triggered, this, action);
        addAction(shortcut);
    };
    keys({Qt::Key_Plus, Qt::Key_Equal, QKeySequence(QKeySequence::ZoomIn)}, [this] { zoom(true); });
    keys({Qt::Key_Minus, QKeySequence(QKeySequence::ZoomOut)}, [this] { zoom(false); });
    keys({Qt::Key_0}, [this] { fit(); });
    keys({Qt::Key_Left}, [this] { scrollBy(Qt::Horizontal, -1); });
    keys({Qt::Key_Right}, [this] { scrollBy(Qt::Horizontal, 1); });
    keys({Qt::Key_Up}, [this] { scrollBy(Qt::Vertical, -1); });
    keys({Qt::Key_Down}, [this] { scrollBy(Qt::Vertical, 1); });
    keys({Qt::Key_PageUp}, [this] { step(-1); });
    keys({Qt::Key_PageDown}, [this] { step(1); });
    keys({Qt::Key_Home}, [this] { goToPage(0); });
    keys({Qt::Key_End}, [this] { goToPage(m_pageCount - 1); });
}

// Previous and Next go page by page through a PDF, then on to the next receipt.
void frmReceiptViewer::step(int by)
{
    const int page = m_page + by;
    if (page >= 0 && page < pageCount()) {
        goToPage(page);
        return;
    }
    const int next = m_index + by;
    if (next < 0 || next >= m_count)
        return;
    showReceipt(next);
    if (by < 0)
        goToPage(pageCount() - 1);
}

void frmReceiptViewer::goToPage(int page)
{
    if (page < 0 || page >= pageCount() || page == m_page)
        return;
    m_page = page;
    showPage();
}

void frmReceiptViewer::showReceipt(int index)
{
    m_index = index;
    auto [caption, bytes] = m_load(index);
    m_pdf.reset();
    m_pdfBuffer.reset();
    m_bytes = std::move(bytes);
    m_imageSize = QSize();
    m_wholeImage = QImage();
    m_pageCount = 0;
    m_page = 0;
    m_turns = 0;
    m_fit = true;
    if (m_bytes.startsWith("%PDF-")) {
        m_pdfBuffer = std::make_unique<QBuffer>();
        m_pdfBuffer->setData(m_bytes);
        m_pdfBuffer->open(QIODevice::ReadOnly);
        m_pdf = std::make_unique<QPdfDocument>();
        m_pdf->load(m_pdfBuffer.get());
        if (m_pdf->status() == QPdfDocument::Status::Ready)
            m_pageCount = m_pdf->pageCount();
    } else {
        // Decoding keeps to the limits a receipt was accepted under.
        QImageReader::setAllocationLimit(int(receipts::kMostPixels * 4 / (1024 * 1024)) + 1);
        QBuffer buffer(&m_bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        QSize size = reader.size();
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        const qint64 pixels = qint64(size.width()) * size.height();
        if (size.isValid() && !size.isEmpty() && pixels <= receipts::kMostPixels) {
            m_imageSize = size;
            m_pageCount = 1;
            if (pixels <= kWholeImagePixels) {
                m_wholeImage = reader.read();
                if (m_wholeImage.isNull())
                    m_pageCount = 0;
                else
                    m_imageSize = m_wholeImage.size();
            }
        }
    }
    m_caption->setText(caption);
    showPage();
}

QSizeF frmReceiptViewer::naturalSize() const
{
    QSizeF size = m_pdf ? m_pdf->pagePointSize(m_page) * kPdfPixelsPerPoint : QSizeF(m_imageSize);
    if (m_turns % 2)
        size.transpose();
    return size.expandedTo(QSizeF(1, 1));
}

double frmReceiptViewer::fitScale() const
{
    const QSizeF natural = naturalSize();
    const QSize room = (m_scroll->viewport()->size() - QSize(2 * kPageMargin, 2 * kPageMargin)).expandedTo(QSize(1, 1));
    return std::min(room.width() / natural.width(), room.height() / natural.height());
}

double frmReceiptViewer::mostScale() const
{
    const QSizeF natural = naturalSize();
    return kMostSide / (std::max(natural.width(), natural.height()) * devicePixelRatioF());
}

// Zoomed out no further than the smaller of the fitted page and a thumbnail's size.
double frmReceiptViewer::leastScale() const
{
    const QSizeF natural = naturalSize();
    return std::min({fitScale(), kLeastSide / std::max(natural.width(), natural.height()), mostScale()});
}

double frmReceiptViewer::scale() const
{
    if (m_pageCount == 0)
        return 1.0;
    return std::min(m_fit ? fitScale() : m_scale, mostScale());
}

void frmReceiptViewer::fit()
{
    m_fit = true;
    showPage();
}

// Zoom steps pass through actual size rather than over it.
void frmReceiptViewer::zoom(bool in)
{
    if (m_pageCount == 0)
        return;
    const double from = scale();
    double to = in ? from * kZoomStep : from / kZoomStep;
    constexpr double kNear = 1e-6;
    if ((from < 1 - kNear && to > 1 + kNear) || (from > 1 + kNear && to < 1 - kNear))
        to = 1;
    to = std::clamp(to, leastScale(), mostScale());

    // The point in the middle of the window stays there.
    QScrollBar* across = m_scroll->horizontalScrollBar();
    QScrollBar* down = m_scroll->verticalScrollBar();
    const QSize view = m_scroll->viewport()->size();
    const double x = (across->value() + view.width() / 2.0) / std::max(1, m_picture->width());
    const double y = (down->value() + view.height() / 2.0) / std::max(1, m_picture->height());
    m_fit = false;
    m_scale = to;
    showPage();
    across->setValue(int(x * m_picture->width() - view.width() / 2.0));
    down->setValue(int(y * m_picture->height() - view.height() / 2.0));
}

void frmReceiptViewer::scrollBy(Qt::Orientation orientation, int direction)
{
    QScrollBar* bar = orientation == Qt::Horizontal ? m_scroll->horizontalScrollBar() : m_scroll->verticalScrollBar();
    bar->triggerAction(direction < 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
}

QImage frmReceiptViewer::drawPage(const QSize& size) const
{
    if (m_pdf)
        return onWhite(m_pdf->render(m_page, size));
    if (!m_wholeImage.isNull())
        return onWhite(size == m_wholeImage.size()
                           ? m_wholeImage
                           : m_wholeImage.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QBuffer buffer;
    buffer.setData(m_bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // Smaller than the file: the decoder makes it at that size. Larger: from the whole picture.
    if (size.width() < m_imageSize.width() && size.height() < m_imageSize.height())
        reader.setScaledSize(reader.transformation() & QImageIOHandler::TransformationRotate90 ? size.transposed()
                                                                                               : size);
    QImage image = reader.read();
    if (!image.isNull() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return onWhite(image);
}

void frmReceiptViewer::showPage()
{
    findChild<QPushButton*>(QStringLiteral("cmdPrevious"))->setEnabled(m_page > 0 || m_index > 0);
    findChild<QPushButton*>(QStringLiteral("cmdNext"))->setEnabled(m_page + 1 < pageCount() || m_index + 1 < m_count);
    if (pageCount() > 1)
        setWindowTitle(QStringLiteral("Receipt, page %1 of %2").arg(m_page + 1).arg(pageCount()));
    else
        setWindowTitle(QStringLiteral("Receipt"));
    // A fitted page needs no scroll bars, and taking them away as the page grows would change
    // the room it is fitted to.
    const Qt::ScrollBarPolicy bars = m_fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    m_scroll->setHorizontalScrollBarPolicy(bars);
    m_scroll->setVerticalScrollBarPolicy(bars);

    QImage page;
    const qreal ratio = devicePixelRatioF();
    if (m_pageCount > 0) {
        const double shown = scale();
        const QSize size = (naturalSize() * shown * ratio).toSize().expandedTo(QSize(1, 1));
        page = drawPage(m_turns % 2 ? size.transposed() : size);
        if (!page.isNull() && m_turns)
            page = page.transformed(QTransform().rotate(90.0 * m_turns));
        const double most = mostScale();
        findChild<QPushButton*>(QStringLiteral("cmdZoomIn"))->setEnabled(shown < most * (1 - 1e-9));
        findChild<QPushButton*>(QStringLiteral("cmdZoomOut"))->setEnabled(shown > leastScale() * (1 + 1e-9));
    }
    if (page.isNull()) {
        m_picture->setPixmap(QPixmap());
        m_picture->setText(QStringLiteral("This receipt cannot be shown."));
        for (const char* name : {"cmdFit", "cmdZoomIn", "cmdZoomOut", "cmdRotate"})
            findChild<QPushButton*>(QLatin1String(name))->setEnabled(false);
    } else {
        QPixmap pixmap = QPixmap::fromImage(std::move(page));
        pixmap.setDevicePixelRatio(ratio);
        m_picture->setPixmap(pixmap);
        for (const char* name : {"cmdFit", "cmdRotate"})
            findChild<QPushButton*>(QLatin1String(name))->setEnabled(true);
    }
    m_picture->resize(m_picture->sizeHint());
}

bool frmReceiptViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_fit && m_pageCount > 0)
        showPage();
    return QDialog::eventFilter(watched, event);
}
