// The About text reader on the largest file it accepts, in the shapes that cost it most, read
// into a text box and shown as the About window does, against a plain read of the same file.
#include "app/rtfreader.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <benchmark/benchmark.h>

namespace {

// Each shape repeats one piece of RTF until the file is as large as the reader accepts.
const char* const kShapes[] = {
    "{\\b a}{\\i b}",                             // short formatted runs in one paragraph
    "a\\par ",                                    // one-letter paragraphs
    "abcdefghij",                                 // one unbroken word
    "Lorem ipsum dolor sit amet, consectetur. ",  // plain prose in one paragraph
    "\\u8364?\\'e9\\~",                           // escapes
};

struct RtfFile {
    QTemporaryDir dir;
    QString path;

    explicit RtfFile(int shape) : path(dir.path() + QStringLiteral("/About.rtf"))
    {
        QByteArray text = "{\\rtf1\\ansi ";
        const QByteArray piece = kShapes[shape];
        while (text.size() + piece.size() + 1 <= rtf::kLargestFile)
            text += piece;
        text += '}';
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
};

const RtfFile& file(int shape)
{
    static std::vector<std::unique_ptr<RtfFile>> files;
    if (files.empty())
        for (int i = 0; i < int(std::size(kShapes)); ++i)
            files.push_back(std::make_unique<RtfFile>(i));
    return *files[shape];
}

// Read and shown: what the user waits for before the About window appears.
void BM_RtfReadAndShow(benchmark::State& state)
{
    const QString& path = file(int(state.range(0))).path;
    for (auto _ : state) {
        QTextEdit box;
        box.resize(600, 400);
        const bool read = rtf::readFile(path, box.document());
        box.show();
        QCoreApplication::processEvents();
        if (!read)
            state.SkipWithError("the file was not read");
    }
}
BENCHMARK(BM_RtfReadAndShow)->DenseRange(0, int(std::size(kShapes)) - 1)->Unit(benchmark::kMillisecond);

// Read into a document that no text box lays out: the reader's own share.
void BM_RtfReadOnly(benchmark::State& state)
{
    const QString& path = file(int(state.range(0))).path;
    for (auto _ : state) {
        QTextDocument document;
        benchmark::DoNotOptimize(rtf::readFile(path, &document));
    }
}
BENCHMARK(BM_RtfReadOnly)->DenseRange(0, int(std::size(kShapes)) - 1)->Unit(benchmark::kMillisecond);

void BM_FloorPlainRead(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(file(0).path);
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_FloorPlainRead)->Unit(benchmark::kMillisecond);

}  // namespace
