/*
 * Prints the benchmark's results: a preamble on the method, per-run notes, and one table per
 * catalogue size. printTable gathers each step's figures over all runs with collect and takes
 * medians and largest values. It joins and judges every target of the step through targetText and
 * met, and adds memory verdicts when the catalogue is large. The memory of the import and PDF
 * child processes is judged apart by printChildMemory and printPdfMemory. Every MISSED verdict is
 * counted into the closing line. padded and printTrimmed keep columns aligned where Chinese labels
 * take two terminal columns.
 */
#include "report.h"

#include "steps.h"

#include <QString>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>

#ifndef QM_BENCH_BUILD_TYPE
// The build type shown in the preamble when the build defines none.
#define QM_BENCH_BUILD_TYPE "unknown"
#endif

namespace report {
namespace {

// An empty list gives 0, so a step with no floor figures still prints. For example, {4,1,3} gives
// 3 and {4,1,3,2} gives 2.5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double largest(const std::vector<double> &values)
{
    // An empty list gives 0 rather than reading past the end.
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// The text padded with blanks to the width it takes on a terminal, where
// a Chinese character takes two columns.
std::string padded(const std::string &utf8, int width)
{
    // Every code point from U+2E80 up counts as two columns, and all below as one. For example, a
    // 4-character Chinese label counts 8, so padding to 44 adds 36 blanks. A label already wider
    // than width gets no blanks.
    int columns = 0;
    for (const char32_t c : QString::fromStdString(utf8).toUcs4())
        columns += c >= 0x2E80 ? 2 : 1;
    return utf8 + std::string(size_t(std::max(0, width - columns)), ' ');
}

template <class... Args> std::string format(const char *pattern, Args... args)
{
    // snprintf cuts any output longer than 255 bytes and always ends the buffer with a null.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

void printTrimmed(std::string line)
{
    // Trailing blanks from padding or empty last columns are dropped before printing.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    std::printf("%s\n", line.c_str());
}

// One step over every run.
struct Figures
{
    // Each vector holds one value per run that recorded the step. floors only gets runs that
    // measured a floor, so it may be shorter than ms.
    std::vector<double> ms, floors, peaks, rises;
    // The peak at the end of the step over the peak at the end of the start,
    // in the same run: what the step added to the program's peak memory.
    std::vector<double> overStart;
};

Figures collect(const std::vector<results::Run> &runs, const std::string &id)
{
    Figures f;
    for (const results::Run &run : runs) {
        // A run without this step adds nothing. A step missing from every run leaves ms empty, and
        // printTable skips it.
        if (const results::Figure *figure = run.find(id)) {
            f.ms.push_back(figure->ms);
            if (figure->floorMs)
                f.floors.push_back(*figure->floorMs);
            f.peaks.push_back(figure->peakMb);
            f.rises.push_back(figure->riseMb);
            // overStart gets a value only when the same run also recorded the start step. For
            // example, a step peak of 900 MB after a start peak of 850 MB gives +50.
            if (const results::Figure *start = run.find(std::string(steps::kStart)))
                f.overStart.push_back(figure->peakMb - start->peakMb);
        }
    }
    return f;
}

// UnderMs targets of 500 ms and more are shown in seconds: 1500 gives "< 1.5 s" and 200 gives "<
// 200 ms". WithinFloor names the target's own floor when it has one.
std::string targetText(const steps::Target &t)
{
    switch (t.rule) {
    case steps::Rule::None:
        return {};
    case steps::Rule::UnderMs:
        return t.value >= 500 ? format("< %.1f s", t.value / 1000) : format("< %.0f ms", t.value);
    case steps::Rule::WithinFloor:
        return format("<= %gx %s", t.value, t.floorName ? t.floorName : "floor");
    case steps::Rule::WithinFloorPlusPaint:
        return format("<= %gx floor+paint", t.value);
    }
    return {};
}

// UnderMs is strict, while both floor rules are inclusive and fail when no run measured a floor.
// For example, with value 2, a floor median of 10 ms and 5 ms of paint, WithinFloorPlusPaint
// passes up to 25 ms.
bool met(const steps::Target &t, double ms, const std::vector<double> &floors, double paintMs)
{
    switch (t.rule) {
    case steps::Rule::None:
        return true;
    case steps::Rule::UnderMs:
        return ms < t.value;
    case steps::Rule::WithinFloor:
        return !floors.empty() && ms <= t.value * median(floors);
    case steps::Rule::WithinFloorPlusPaint:
        return !floors.empty() && ms <= t.value * median(floors) + paintMs;
    }
    return false;
}

// The peak memory of the import on the command line over the same
// program's peak importing one book, per byte of the file, judged in each
// run; printed for the run where it is largest. Returns the targets missed.
int printChildMemory(const std::vector<results::Run> &runs)
{
    // Only kImportMemory entries compete for worst. The ratio is the rise over the one-book
    // baseline in bytes, divided by the file's bytes: a 150 MB peak, a 50 MB baseline and a 100 MB
    // file give 1.0. A zero-byte file gives 0.
    const results::ChildMemory *worst = nullptr;
    double worstRatio = 0;
    for (const results::Run &run : runs) {
        for (const results::ChildMemory &m : run.memory) {
            const double ratio = m.fileBytes > 0 ? (m.peakMb - m.baselineMb) * 1048576.0 / m.fileBytes : 0;
            if (m.id == steps::kImportMemory && (!worst || ratio > worstRatio)) {
                worst = &m;
                worstRatio = ratio;
            }
        }
    }
    // No import entry in any run means nothing is printed and nothing counts as missed.
    if (!worst)
        return 0;
    const double fileMb = worst->fileBytes / 1048576.0;
    // A file below kImportMemoryFromMb is printed with its threshold and no verdict, and is never
    // counted as missed.
    const bool judged = fileMb >= steps::kImportMemoryFromMb;
    const bool ok = worstRatio <= steps::kImportMemoryPerFileByte;
    const std::string target = judged ? format("<= %gx the file", steps::kImportMemoryPerFileByte)
                                      : format("(from a file of %g MB)", steps::kImportMemoryFromMb);
    std::printf("\n");
    printTrimmed(padded("memory of the import (a child process)", 44) + format("%9s %9s %9s %7s  %-24s %-7s", "file MB",
                                                                               "peak MB", "1 book MB", "ratio",
                                                                               "target", "verdict"));
    printTrimmed(padded("--import-csv of every book", 44) +
                 format("%9.1f %9.1f %9.1f %6.2fx  %-24s %-7s", fileMb, worst->peakMb, worst->baselineMb, worstRatio,
                        target.c_str(), judged ? (ok ? "OK" : "MISSED") : ""));
    return judged && !ok ? 1 : 0;
}

// The peak memory of --export-pdf (a child process) against its floor's
// (the same rows drawn into a PDF writer by a process of its own), judged in
// each run; printed for the run where it is largest. Returns the targets
// missed.
int printPdfMemory(const std::vector<results::Run> &runs)
{
    // The worst entry is the one with the largest peak over its floor's peak. On a tie the earlier
    // run's entry stays.
    const results::ChildMemory *worst = nullptr;
    for (const results::Run &run : runs)
        for (const results::ChildMemory &m : run.memory)
            if (m.id == steps::kPdfMemory && (!worst || m.peakMb - m.baselineMb > worst->peakMb - worst->baselineMb))
                worst = &m;
    if (!worst)
        return 0;
    const double over = worst->peakMb - worst->baselineMb;
    // The limit is inclusive: exactly kPdfMemoryOverFloorMb above the floor is OK.
    const bool ok = over <= steps::kPdfMemoryOverFloorMb;
    std::printf("\n");
    printTrimmed(padded("memory of the PDF file (child processes)", 44) +
                 format("%9s %9s %9s  %-24s %-7s", "peak MB", "floor MB", "over", "target", "verdict"));
    // For the PDF entry fileBytes is printed as a count of books, with no decimals.
    printTrimmed(padded(format("--export-pdf of %.0f books", worst->fileBytes), 44) +
                 format("%9.1f %9.1f %+9.1f  %-24s %-7s", worst->peakMb, worst->baselineMb, over,
                        format("<= +%g MB over floor", steps::kPdfMemoryOverFloorMb).c_str(), ok ? "OK" : "MISSED"));
    return ok ? 0 : 1;
}

} // namespace

void printPreamble()
{
    // The versions shown are those of the Qt and SQLite actually loaded at run time.
    std::printf("quillmere_bench: %s build, Qt %s, SQLite %s, %d CPUs\n", QM_BENCH_BUILD_TYPE, qVersion(),
                sqlite3_libversion(), QThread::idealThreadCount());
    std::printf("Each process run takes the user's session once, on a fresh copy of the catalogue, with the main\n"
                "window shown (off screen) and each step's repaint counted: the figures are first runs. median and\n"
                "max: over the process runs. floor: the same SQL directly through the SQLite C API in the same\n"
                "process (for a sort, std::sort of the column's keys; for an export, writing as many bytes).\n"
                "ratio: median / floor. peak: the process's peak resident memory (VmHWM) up to the end of the\n"
                "step; rise: the step's own peak over the memory resident before it (both: largest over the runs).\n"
                "memory (a million books): the peak at the end of the step over the peak after the start.\n"
                "--import-csv: the program importing the CSV file on the command line, as a child process, into\n"
                "a copy of the catalogue; its memory: the child's peak (wait4) over the same program's peak\n"
                "importing one book of the file, per byte of the file (the largest over the runs).\n"
                "PDF: the list written by 导出为PDF文件; floor: the same rows' texts drawn one by one with\n"
                "QPainter::drawText into a QPdfWriter. --export-pdf: the program writing the same file as a\n"
                "child process; its floor and memory: the same drawing in a process of its own, with the list.\n");
    // Flushed at once, so the preamble is written before the runs start, even when stdout is
    // buffered.
    std::fflush(stdout);
}

// Notes print in this fixed order. A note is printed only when the run has non-empty text for its
// key.
void printNotes(const results::Run &run)
{
    const struct
    {
        const char *key;
        const char *label;
    } notes[] = {
        {"window", "main window (maximised, px)"},
        {"memory.before", "resident MB before start (Qt ready)"},
        {"category", "category clicked"},
        {"find", "search word (查找, titles)"},
        {"tjie", "借入借出统计 (own, borrowed, lent, all)"},
        {"tmoney", "购买金额统计 (books, sum, average)"},
        {"html.bytes", "HTML page, bytes"},
        {"excel.bytes", "worksheet, bytes"},
        {"excel.message", "worksheet refused"},
        {"excel.part.bytes", "worksheet of 65,535 rows, bytes"},
        {"pdf.pages", "PDF file, pages"},
        {"pdf.bytes", "PDF file, bytes"},
        {"csv.bytes", "CSV file, bytes"},
        {"csv.narrow.bytes", "import window: 20 columns, bytes"},
        {"csv.wide.bytes", "import window: 2,000 columns, bytes"},
    };
    for (const auto &n : notes) {
        const std::string text = run.note(n.key);
        if (!text.empty())
            printTrimmed("  " + padded(n.label, 44) + text);
    }
}

void printTable(int books, const std::vector<results::Run> &runs)
{
    // large picks each step's large targets and adds the memory column with its wider rule.
    const bool large = books >= steps::kLargeFrom;
    // The median of the paint step's times. It is 0 when no run recorded that step, which leaves
    // floor+paint targets judged on the floor alone.
    const double paintMs = median(collect(runs, std::string(steps::kPaint)).ms);
    std::printf("\n%d books, %zu process runs; targets for %s\n", books, runs.size(),
                large ? "a million books and more" : "fewer than a million books");
    printTrimmed(padded("step", 44) + format("%9s %9s %9s %7s  %-24s %-7s %8s %8s  %s", "median ms", "max ms",
                                             "floor ms", "ratio", "target", "verdict", "peak MB", "rise MB",
                                             large ? "memory" : ""));
    printTrimmed(std::string(large ? 152 : 136, '-'));
    int missed = 0;
    for (const steps::Step &step : steps::all()) {
        const Figures f = collect(runs, std::string(step.id));
        if (f.ms.empty())
            continue;
        const double ms = median(f.ms);
        std::string floor = "-", ratio = "-";
        // A floor is shown only when some run measured one. The ratio also needs a positive floor
        // median, so a zero floor prints "-" instead of dividing by zero.
        if (!f.floors.empty()) {
            floor = format("%.2f", median(f.floors));
            if (median(f.floors) > 0)
                ratio = format("%.2fx", ms / median(f.floors));
        }
        std::string target, verdict;
        for (const steps::Target &t : large ? step.large : step.small) {
            if (t.rule == steps::Rule::None)
                continue;
            target += (target.empty() ? "" : ", ") + targetText(t);
            const bool ok = met(t, ms, f.floors, paintMs);
            // Once any target of a step is MISSED, the verdict stays MISSED. A step with only None
            // targets leaves both target and verdict empty.
            if (verdict != "MISSED")
                verdict = ok ? "OK" : "MISSED";
        }
        std::string memory;
        // Child steps print "-" for peak and rise, since their memory is the child's and is judged
        // by the two functions below.
        if (step.child) {
            // The child's memory is judged below.
        } else if (large && step.id == steps::kStart) {
            // On large catalogues the start step's largest peak must stay strictly under
            // kStartPeakMb.
            memory =
                format("< %.0f MB ", steps::kStartPeakMb) + (largest(f.peaks) < steps::kStartPeakMb ? "OK" : "MISSED");
        } else if (large && step.id != "start.windows") {
            memory = format("%+.0f, <= +%.0f MB ", largest(f.overStart), steps::kStepRiseMb) +
                     (largest(f.overStart) <= steps::kStepRiseMb ? "OK" : "MISSED");
        }
        // A step can add two misses: one for its time targets and one for its memory.
        missed += verdict == "MISSED";
        missed += memory.ends_with("MISSED");
        const std::string peak = step.child ? "-" : format("%.1f", largest(f.peaks));
        const std::string rise = step.child ? "-" : format("%+.1f", largest(f.rises));
        printTrimmed(padded(std::string(step.label), 44) + format("%9.2f %9.2f %9s %7s  %-24s %-7s %8s %8s  %s", ms,
                                                                  largest(f.ms), floor.c_str(), ratio.c_str(),
                                                                  target.c_str(), verdict.c_str(), peak.c_str(),
                                                                  rise.c_str(), memory.c_str()));
    }
    // The child-process memory verdicts are added after the table, before the total is printed.
    missed += printChildMemory(runs);
    missed += printPdfMemory(runs);
    std::printf("  %d target%s missed\n", missed, missed == 1 ? "" : "s");
    std::fflush(stdout);
}

} // namespace report
