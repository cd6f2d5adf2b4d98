// The viewer decodes only the receipt it shows.
#include "trips/frmReceiptViewer.h"

#include "travel/receipts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTransform>
#include <QVBoxLayout>

frmReceiptViewer::frmReceiptViewer(int count, int index, Loader load, QWidget* parent)
    : QDialog(parent), m_count(count), m_load(std::move(load))
{
    setObjectName(QStringLiteral("frmReceiptViewer"));
    setWindowTitle(QStringLiteral("Receipt"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("lblPicture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_picture);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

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
    on("cmdFit", [this] {
        m_zoom = 0;
        showPage();
    });
    on("cmdZoomIn", [this] {
        m_zoom = (m_zoom > 0 ? m_zoom : 1.0) * 1.25;
        showPage();
    });
    on("cmdZoomOut", [this] {
        m_zoom = (m_zoom > 0 ? m_zoom : 1.0) / 1.25;
        showPage();
    });
    on("cmdRotate", [this] {
        m_turns = (m_turns + 1) % 4;
        showPage();
    });
    on("cmdClose", [this] { accept(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(bar);
    resize(720, 640);
    showReceipt(index);
}

// Previous and Next go page by page through a PDF, then on to the next receipt.
void frmReceiptViewer::step(int by)
{
    const int page = m_page + by;
    if (page >= 0 && page < pageCount()) {
        m_page = page;
        showPage();
        return;
    }
    const int next = m_index + by;
    if (next < 0 || next >= m_count)
        return;
    showReceipt(next);
    if (by < 0) {
        m_page = std::max(0, pageCount() - 1);
        showPage();
    }
}

void frmReceiptViewer::showReceipt(int index)
{
    m_index = index;
    const auto [caption, bytes] = m_load(index);
    const QString mediaType = bytes.startsWith("%PDF-") ? QStringLiteral("application/pdf") : QString();
    m_pages = receipts::pictures(mediaType, bytes);
    m_page = 0;
    m_turns = 0;
    m_caption->setText(caption);
    showPage();
}

void frmReceiptViewer::showPage()
{
    findChild<QPushButton*>(QStringLiteral("cmdPrevious"))->setEnabled(m_page > 0 || m_index > 0);
    findChild<QPushButton*>(QStringLiteral("cmdNext"))->setEnabled(m_page + 1 < pageCount() || m_index + 1 < m_count);
    if (m_pages.empty() || m_pages[size_t(m_page)].isNull()) {
        m_picture->setText(QStringLiteral("This receipt cannot be shown."));
        m_picture->adjustSize();
        return;
    }
    const QImage turned = m_pages[size_t(m_page)].transformed(QTransform().rotate(90.0 * m_turns));
    const QSize room = m_scroll->viewport()->size() - QSize(4, 4);
    const QSize size = m_zoom > 0 ? turned.size() * m_zoom : turned.size().scaled(room, Qt::KeepAspectRatio);
    m_picture->setPixmap(QPixmap::fromImage(turned.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_picture->resize(m_picture->pixmap().size());
    if (pageCount() > 1)
        setWindowTitle(QStringLiteral("Receipt, page %1 of %2").arg(m_page + 1).arg(pageCount()));
    else
        setWindowTitle(QStringLiteral("Receipt"));
}

void frmReceiptViewer::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_zoom == 0)
        showPage();
}
