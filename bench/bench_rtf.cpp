// The About text reader on the largest file it accepts (4 MB of short formatted runs in one
// paragraph, its worst case), read into a text box and shown as the About window does, against
// a plain read of the same file.
#include "app/rtfreader.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <benchmark/benchmark.h>

namespace {

struct RtfFile {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/About.rtf");

    RtfFile()
    {
        QByteArray text = "{\\rtf1\\ansi ";
        const QByteArray runs = "{\\b a}{\\i b}";
        while (text.size() + runs.size() + 1 <= 4 * 1024 * 1024)
            text += runs;
        text += '}';
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
};

const RtfFile& file()
{
    static const RtfFile f;
    return f;
}

// Read and shown: what the user waits for before the About window appears.
void BM_RtfRead4MB(benchmark::State& state)
{
    for (auto _ : state) {
        QTextEdit box;
        box.resize(600, 400);
        const bool read = rtf::readFile(file().path, box.document());
        box.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(read);
        if (!read)
            state.SkipWithError("the file was not read");
    }
}
BENCHMARK(BM_RtfRead4MB)->Unit(benchmark::kMillisecond);

void BM_FloorPlainRead4MB(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(file().path);
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_FloorPlainRead4MB)->Unit(benchmark::kMillisecond);

}  // namespace
