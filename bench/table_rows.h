// The figures a benchmark program owes to the table of bench/README.md: each
// row is one benchmark's time, or the ratio of two measured in the same run,
// printed with its goal after Google Benchmark's own lines. With
// --benchmark_repetitions the median of the repetitions is used.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velkaro::bench {

struct TableRow {
    std::string label;
    std::vector<std::string> measured; // benchmark names; the row shows the time of each
    std::string over;                  // a baseline: the row is measured[0] / over; empty: times only
    double goal = 0;                   // ratio (or time in ms when over is empty) the row must not exceed
};

class TableReporter : public benchmark::ConsoleReporter {
public:
    explicit TableReporter(std::vector<TableRow> rows) : m_rows(std::move(rows)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            // A median outranks the single runs it summarises.
            if (median || !m_isMedian[name]) {
                m_ms[name] = run.GetAdjustedRealTime() * unitToMs(run.time_unit);
                m_isMedian[name] = median;
            }
        }
    }

    void Finalize() override
    {
        benchmark::ConsoleReporter::Finalize();
        std::printf("\n%-58s %-28s %10s %6s\n", "figure", "measured", "result", "goal");
        for (const TableRow& row : m_rows)
            printRow(row);
        std::printf("load average: %s\n", loadAverage().c_str());
        std::fflush(stdout);
    }

private:
    static double unitToMs(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-6;
        case benchmark::kMicrosecond:
            return 1e-3;
        case benchmark::kSecond:
            return 1e3;
        default:
            return 1;
        }
    }

    static std::string shortTime(double ms)
    {
        char text[32];
        if (ms < 1)
            std::snprintf(text, sizeof text, "%.1f µs", ms * 1000);
        else
            std::snprintf(text, sizeof text, "%.2f ms", ms);
        return text;
    }

    static std::string loadAverage()
    {
        std::string text = "unknown";
        if (FILE* f = std::fopen("/proc/loadavg", "r")) {
            char line[128] = {};
            if (std::fgets(line, sizeof line, f)) {
                double a = 0, b = 0, c = 0;
                if (std::sscanf(line, "%lf %lf %lf", &a, &b, &c) == 3) {
                    char out[64];
                    std::snprintf(out, sizeof out, "%.2f %.2f %.2f", a, b, c);
                    text = out;
                }
            }
            std::fclose(f);
        }
        return text;
    }

    void printRow(const TableRow& row)
    {
        std::string measured;
        bool complete = true;
        std::vector<double> times;
        for (const std::string& name : row.measured) {
            auto it = m_ms.find(name);
            complete &= it != m_ms.end();
            times.push_back(it == m_ms.end() ? 0 : it->second);
            measured += (measured.empty() ? "" : ", ") + (it == m_ms.end() ? std::string("-") : shortTime(it->second));
        }
        if (!row.over.empty()) {
            auto base = m_ms.find(row.over);
            complete &= base != m_ms.end() && base->second > 0;
            measured += " / " + (base == m_ms.end() ? std::string("-") : shortTime(base->second));
            if (!complete) {
                std::printf("%-58s %-28s %10s %5.3gx\n", row.label.c_str(), measured.c_str(), "not run", row.goal);
                return;
            }
            double ratio = times.front() / base->second;
            std::printf("%-58s %-28s %9.2fx %5.3gx %s\n", row.label.c_str(), measured.c_str(), ratio, row.goal,
                        ratio <= row.goal ? "met" : "NOT MET");
            return;
        }
        if (!complete) {
            std::printf("%-58s %-28s %10s %6s\n", row.label.c_str(), measured.c_str(), "not run", "");
            return;
        }
        bool met = true;
        for (double t : times)
            met &= t <= row.goal;
        std::printf("%-58s %-28s %10s %6s %s\n", row.label.c_str(), measured.c_str(), "", shortTime(row.goal).c_str(),
                    met ? "met" : "NOT MET");
    }

    std::vector<TableRow> m_rows;
    std::map<std::string, double> m_ms;
    std::map<std::string, bool> m_isMedian;
};

// Runs the benchmarks selected on the command line and prints the rows.
inline void runWithTable(int& argc, char** argv, std::vector<TableRow> rows)
{
    benchmark::Initialize(&argc, argv);
    TableReporter reporter(std::move(rows));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

} // namespace velkaro::bench
