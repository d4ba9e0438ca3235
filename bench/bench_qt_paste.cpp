// Large pastes into the sequence box, timed from Ctrl+V until the tidied text is in the box and
// painted, for three kinds of text: digits without a separator (one unbreakable word), a long
// list '41, 43, 47, 53, ...', and a column of numbers one a line (which the tidying rewrites). Each
// at 1 MB and 50 MB, on the real Qt box (offscreen platform; the key goes to the box's widget as
// the user's would) and on the headless box (the toolkit's own text box, no widgets). The bars: 1
// MB tidied and shown in at most 0.2 s; 50 MB in at most 5 s with the peak resident size at most
// ten times the pasted size above what it was before (counter peak_per_pasted: the growth of the
// peak over the pasted size).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/headless/headless_platform.h"
#include "runtime/numbers.h"
#include "runtime/qt/qt_platform.h"
#include "ui/form1.h"

namespace {

using vorlo::Form1;

std::string digits(size_t size) {
    std::string s(size, '0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('0' + (i * 7 + 3) % 10);
    return s;
}

// A pasted column of numbers, one a line: the tidying rewrites every line break.
std::string column(size_t size) {
    static const char kUnit[] = "41\r\n43\r\n47\r\n53\r\n";
    std::string s;
    s.reserve(size);
    while (s.size() + sizeof kUnit - 1 <= size) s += kUnit;
    return s;
}

std::string list(size_t size) {
    static const char kUnit[] = "41, 43, 47, 53, ";
    std::string s;
    s.reserve(size);
    while (s.size() + sizeof kUnit - 1 <= size) s += kUnit;
    return s;
}

// The peak resident size since the last reset, in bytes; the reset makes the peak the present
// resident size.
long peakResident() {
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb * 1024;
}
void resetPeak() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

void report(benchmark::State& st, size_t size, long peakGrowth, bool tidied) {
    if (!tidied) st.SkipWithError("the box does not hold the pasted text");
    st.counters["MB"] = static_cast<double>(size) / 1e6;
    st.counters["peak_per_pasted"] = static_cast<double>(peakGrowth) / static_cast<double>(size);
}

void QtPaste(benchmark::State& st, std::string (*make)(size_t)) {
    const size_t size = static_cast<size_t>(st.range(0));
    const std::string text = make(size);
    vorlo::qt::QtPlatform& p = *vorlo::qt::QtPlatform::instance();
    Form1 f;
    f.Show();
    while (!f.state.cacheComplete) QCoreApplication::processEvents();
    p.flush();
    auto* box = static_cast<QPlainTextEdit*>(p.widgetOf(f.Text1));
    box->window()->activateWindow();
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    long growth = 0;
    bool tidied = true;
    for (auto _ : st) {
        st.PauseTiming();
        f.Text1.setText("");
        p.flush();
        QCoreApplication::processEvents();
        resetPeak();
        const long before = peakResident();
        st.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier,
                          QStringLiteral("\x16"));
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
        p.flush();
        box->viewport()->repaint();
        QCoreApplication::processEvents();
        st.PauseTiming();
        growth = std::max(growth, peakResident() - before);
        tidied = tidied && f.Text1.Text().size() == text.size() && box->hasFocus();
        st.ResumeTiming();
    }
    report(st, size, growth, tidied);
}

void HeadlessPaste(benchmark::State& st, std::string (*make)(size_t)) {
    const size_t size = static_cast<size_t>(st.range(0));
    vorlo::tk::HeadlessPlatform platform;
    platform.clipboard = make(size);
    Form1 f;
    f.Show();
    f.userFocus(f.Text1);
    long growth = 0;
    bool tidied = true;
    for (auto _ : st) {
        st.PauseTiming();
        f.Text1.setText("");
        resetPeak();
        const long before = peakResident();
        st.ResumeTiming();
        f.keyPress(22);  // Ctrl+V
        st.PauseTiming();
        growth = std::max(growth, peakResident() - before);
        tidied = tidied && f.Text1.Text().size() == size;
        st.ResumeTiming();
    }
    report(st, size, growth, tidied);
}

void QtDigits(benchmark::State& st) {
    QtPaste(st, digits);
}
void QtList(benchmark::State& st) {
    QtPaste(st, list);
}
void QtColumn(benchmark::State& st) {
    QtPaste(st, column);
}
void HeadlessColumn(benchmark::State& st) {
    HeadlessPaste(st, column);
}
void HeadlessDigits(benchmark::State& st) {
    HeadlessPaste(st, digits);
}
void HeadlessList(benchmark::State& st) {
    HeadlessPaste(st, list);
}

constexpr int64_t kOneMB = 1 << 20;
constexpr int64_t kFiftyMB = 50 << 20;
BENCHMARK(QtDigits)->Arg(kOneMB)->Arg(kFiftyMB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(QtList)->Arg(kOneMB)->Arg(kFiftyMB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(QtColumn)->Arg(kOneMB)->Arg(kFiftyMB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HeadlessColumn)->Arg(kOneMB)->Arg(kFiftyMB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HeadlessDigits)->Arg(kOneMB)->Arg(kFiftyMB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HeadlessList)->Arg(kOneMB)->Arg(kFiftyMB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vorlo::setDecimalSeparator('.');
    vorlo::qt::QtPlatform platform;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
