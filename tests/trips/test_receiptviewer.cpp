// The receipt viewer as the owner sees it: a page fitted to the window when it opens, drawn afresh
// and sharp at every zoom step, a PDF page white with its edge on the grey, and its keys.
#include "trips/frmReceiptViewer.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Black on the left half, white on the right: a sharp edge down the middle.
QImage halves(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::black);
    return image;
}

// A PDF of `pages` pages of the given size; `blackLeftHalf` paints each page's left half, else
// the pages are left without any background of their own, as many scanners' PDFs are.
QByteArray pdf(QPageSize size, int pages, bool blackLeftHalf)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(size);
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        const QRect whole = painter.viewport();
        if (blackLeftHalf)
            painter.fillRect(QRect(0, 0, whole.width() / 2, whole.height()), Qt::black);
        else
            painter.drawText(QPointF(whole.width() / 3.0, whole.height() / 3.0), QStringLiteral("%1").arg(page + 1));
    }
    painter.end();
    return bytes;
}

struct Viewer {
    explicit Viewer(std::vector<QByteArray> receipts, QSize windowSize = QSize(720, 640))
        : files(std::move(receipts)),
          window(
              int(files.size()), 0,
              [this](int i) { return std::make_pair(QStringLiteral("receipt %1").arg(i + 1), files[size_t(i)]); },
              nullptr)
    {
        window.resize(windowSize);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QScrollArea* scroll() { return window.findChild<QScrollArea*>(QStringLiteral("scrPicture")); }
    QPixmap shown() { return window.findChild<QLabel*>(QStringLiteral("lblPicture"))->pixmap(); }
    QSize room()
    {
        return scroll()->viewport()->size() - 2 * QSize(frmReceiptViewer::kPageMargin, frmReceiptViewer::kPageMargin);
    }
    void click(const char* button)
    {
        QTest::mouseClick(window.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }

    std::vector<QByteArray> files;
    frmReceiptViewer window;
};

// The page is as large as the room allows along one side, its shape kept.
void expectFitted(Viewer& viewer, QSizeF natural)
{
    const QSize shown = viewer.shown().size();
    const QSize room = viewer.room();
    EXPECT_LE(shown.width(), room.width());
    EXPECT_LE(shown.height(), room.height());
    EXPECT_TRUE(std::abs(shown.width() - room.width()) <= 1 || std::abs(shown.height() - room.height()) <= 1)
        << shown.width() << 'x' << shown.height() << " in " << room.width() << 'x' << room.height();
    EXPECT_NEAR(double(shown.width()) / shown.height(), natural.width() / natural.height(), 0.01);
}

struct FitCase {
    const char* name;
    QByteArray bytes;
    QSizeF natural;
};

class ViewerOpens : public ::testing::TestWithParam<FitCase> {};

// Large or small, an image or a PDF page opens fitted to the window, and follows the window's size.
TEST_P(ViewerOpens, FittedToItsWindow)
{
    Viewer viewer({GetParam().bytes});
    expectFitted(viewer, GetParam().natural);
    viewer.window.resize(1000, 900);
    expectFitted(viewer, GetParam().natural);
    EXPECT_GT(viewer.room().width(), 900);
}

INSTANTIATE_TEST_SUITE_P(Receipts, ViewerOpens,
                         ::testing::Values(FitCase{"large", png(halves({3000, 2000})), {3000, 2000}},
                                           FitCase{"small", png(halves({50, 40})), {50, 40}},
                                           FitCase{"pdf", pdf(QPageSize(QPageSize::A5), 1, false), {148, 210}}),
                         [](const auto& info) { return std::string(info.param.name); });

// How many pixels of the middle row are neither black nor white: a sharp edge has at most one.
int mixedPixels(const QImage& image)
{
    int mixed = 0;
    for (int x = 0; x < image.width(); ++x) {
        const int grey = qGray(image.pixel(x, image.height() / 2));
        if (grey > 40 && grey < 215)
            ++mixed;
    }
    return mixed;
}

class ViewerZoom : public ::testing::TestWithParam<FitCase> {};

// Each step draws the page again at its new size: five steps make it 1.25^5 times the fitted
// size, and the edge down its middle is as sharp as when fitted.
TEST_P(ViewerZoom, DrawsThePageAgainAtEachStep)
{
    Viewer viewer({GetParam().bytes});
    const QSize fitted = viewer.shown().size();
    EXPECT_LE(mixedPixels(viewer.shown().toImage()), 1);
    for (int step = 1; step <= 5; ++step) {
        viewer.click("cmdZoomIn");
        const QSize shown = viewer.shown().size();
        const double factor = std::pow(1.25, step);
        EXPECT_NEAR(shown.width(), fitted.width() * factor, 2) << "step " << step;
        EXPECT_NEAR(shown.height(), fitted.height() * factor, 2) << "step " << step;
        EXPECT_LE(mixedPixels(viewer.shown().toImage()), 1) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Receipts, ViewerZoom,
                         ::testing::Values(FitCase{"large", png(halves({4000, 3000})), {}},
                                           FitCase{"small", png(halves({2400, 1000})), {}},
                                           FitCase{"pdf", pdf(QPageSize(QPageSize::A0), 1, true), {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Zooming in stops at actual size on the way, where an image's pixels are its own: lines one
// pixel wide stay one pixel wide.
TEST(ViewerZoomSteps, PassThroughActualSizePixelForPixel)
{
    QImage lines(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < lines.height(); ++y)
        for (int x = 0; x < lines.width(); ++x)
            lines.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    Viewer viewer({png(lines)});
    for (int step = 0; step < 10 && viewer.shown().size() != lines.size(); ++step)
        viewer.click("cmdZoomIn");
    ASSERT_EQ(viewer.shown().size(), lines.size());
    EXPECT_EQ(viewer.shown().toImage().convertToFormat(QImage::Format_RGB32), lines);
}

// A PDF page without a background of its own is white paper with an edge and a shadow on the
// window's grey.
TEST(ViewerPdf, PageIsWhiteWithAnEdgeOnTheGrey)
{
    Viewer viewer({pdf(QPageSize(QPageSize::A5), 1, false)});
    const QImage view = viewer.scroll()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int y = view.height() / 2;
    const QRgb grey = viewer.scroll()->viewport()->palette().color(QPalette::Dark).rgb();
    const QRgb white = qRgb(255, 255, 255);
    ASSERT_NE(grey, white);
    EXPECT_EQ(view.pixel(2, y), grey);
    EXPECT_EQ(view.pixel(view.width() - 3, y), grey);
    int left = 0;
    while (left < view.width() && view.pixel(left, y) != white)
        ++left;
    int right = view.width() - 1;
    while (right > left && view.pixel(right, y) != white)
        --right;
    ASSERT_GT(left, 0) << "no white page";
    ASSERT_LT(left, view.width() / 2) << "no white page";
    EXPECT_GT(right - left, view.width() / 4);
    EXPECT_LT(qGray(view.pixel(left - 1, y)), qGray(grey)) << "the page's edge";
    EXPECT_LT(qGray(view.pixel(right + 1, y)), qGray(grey)) << "the page's edge";
    EXPECT_LT(qGray(view.pixel(right + 4, y)), qGray(grey)) << "its shadow";
}

struct KeyCase {
    const char* name;
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
    QString title, caption;
    double sizeToFitted;  // the page's width against its fitted width
};

class ViewerKeys : public ::testing::TestWithParam<KeyCase> {};

// A three-page PDF then an image: the keys zoom, fit, and go through pages and receipts.
TEST_P(ViewerKeys, ZoomFitAndTurnPages)
{
    Viewer viewer({pdf(QPageSize(QPageSize::A5), 3, false), png(halves({400, 300}))});
    for (const auto& [key, modifiers] : GetParam().keys)
        QTest::keyClick(&viewer.window, Qt::Key(key), modifiers);
    EXPECT_EQ(viewer.window.windowTitle(), GetParam().title);
    EXPECT_EQ(viewer.window.findChild<QLabel*>(QStringLiteral("lblCaption"))->text(), GetParam().caption);
    const int width = viewer.shown().width();
    QTest::keyClick(&viewer.window, Qt::Key_0);
    EXPECT_NEAR(double(width) / viewer.shown().width(), GetParam().sizeToFitted, 0.01);
}

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;
const QString kFirst = QStringLiteral("receipt 1");

INSTANTIATE_TEST_SUITE_P(
    Receipts, ViewerKeys,
    ::testing::Values(
        KeyCase{"plus", {{Qt::Key_Plus, kNone}}, QStringLiteral("Receipt, page 1 of 3"), kFirst, 1.25},
        KeyCase{"equals", {{Qt::Key_Equal, kNone}}, QStringLiteral("Receipt, page 1 of 3"), kFirst, 1.25},
        KeyCase{"keypad plus", {{Qt::Key_Plus, kKeypad}}, QStringLiteral("Receipt, page 1 of 3"), kFirst, 1.25},
        KeyCase{"keypad minus", {{Qt::Key_Minus, kKeypad}}, QStringLiteral("Receipt, page 1 of 3"), kFirst, 0.8},
        KeyCase{"minus", {{Qt::Key_Minus, kNone}}, QStringLiteral("Receipt, page 1 of 3"), kFirst, 0.8},
        KeyCase{"zero", {{Qt::Key_Plus, kNone}, {Qt::Key_0, kNone}}, QStringLiteral("Receipt, page 1 of 3"), kFirst, 1},
        KeyCase{"pagedown", {{Qt::Key_PageDown, kNone}}, QStringLiteral("Receipt, page 2 of 3"), kFirst, 1},
        KeyCase{"zoomed pagedown",
                {{Qt::Key_Plus, kNone}, {Qt::Key_PageDown, kNone}},
                QStringLiteral("Receipt, page 2 of 3"),
                kFirst,
                1.25},
        KeyCase{"end", {{Qt::Key_End, kNone}}, QStringLiteral("Receipt, page 3 of 3"), kFirst, 1},
        KeyCase{"end home",
                {{Qt::Key_End, kNone}, {Qt::Key_Home, kNone}},
                QStringLiteral("Receipt, page 1 of 3"),
                kFirst,
                1},
        KeyCase{"past the last page",
                {{Qt::Key_End, kNone}, {Qt::Key_PageDown, kNone}},
                QStringLiteral("Receipt"),
                QStringLiteral("receipt 2"),
                1},
        KeyCase{"back to the last page",
                {{Qt::Key_End, kNone}, {Qt::Key_PageDown, kNone}, {Qt::Key_PageUp, kNone}},
                QStringLiteral("Receipt, page 3 of 3"),
                kFirst,
                1}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// Zoomed in, the arrow keys move about the page.
TEST(ViewerKeysScroll, ArrowsScrollAZoomedPage)
{
    Viewer viewer({png(halves({2000, 1500}))});
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&viewer.window, Qt::Key_Plus);
    QScrollBar* across = viewer.scroll()->horizontalScrollBar();
    QScrollBar* down = viewer.scroll()->verticalScrollBar();
    const int x = across->value(), y = down->value();
    QTest::keyClick(&viewer.window, Qt::Key_Right);
    QTest::keyClick(&viewer.window, Qt::Key_Down);
    EXPECT_GT(across->value(), x);
    EXPECT_GT(down->value(), y);
    QTest::keyClick(&viewer.window, Qt::Key_Left);
    QTest::keyClick(&viewer.window, Qt::Key_Up);
    EXPECT_EQ(across->value(), x);
    EXPECT_EQ(down->value(), y);
}

}  // namespace
