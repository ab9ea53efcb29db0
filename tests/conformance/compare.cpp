// Compares a conformance program's log on our layer with its log on Wine,
// line by line. Each line is "key = value"; the keys must come in the same
// order on both sides. Where the expectations file lists a line on which Wine
// is known to deviate from Microsoft's documentation, our layer is held to
// the documented answer and Wine to the answer it is known to give (so a Wine
// that changes is noticed). Without a Wine log, the documented answers are
// still checked and the log must be complete.
//
// Usage: conformance_compare PROGRAM OURS.log WINE.log|- EXPECTATIONS
// Exit status: 0 when every line agrees, 1 otherwise, 2 for bad input.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Line {
    std::string key, value;
};

std::string trim(std::string s)
{
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return s.substr(i);
}

bool readLog(const std::string& path, std::vector<Line>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string text;
    while (std::getline(in, text)) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        size_t eq = text.find(" = ");
        if (eq == std::string::npos)
            continue; // not an observation (a system's own words on standard output)
        out.push_back({text.substr(0, eq), text.substr(eq + 3)});
    }
    return true;
}

struct Expectation {
    std::string documented, wine, reason, page;
    bool used = false;
};

// Lines "program | key | documented answer | Wine's answer | reason | page".
bool readExpectations(const std::string& path, const std::string& program, std::map<std::string, Expectation>& out)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        text = trim(text);
        if (text.empty() || text[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream ss(text);
        std::string field;
        while (std::getline(ss, field, '|'))
            fields.push_back(trim(field));
        if (fields.size() != 6 || fields[4].empty() || fields[5].rfind("https://", 0) != 0) {
            std::cerr << path << ":" << number << ": want 6 fields (program | key | documented | wine | reason | page)\n";
            return false;
        }
        if (fields[0] == program)
            out[fields[1]] = {fields[2], fields[3], fields[4], fields[5]};
    }
    return true;
}

bool complete(const std::vector<Line>& log) { return !log.empty() && log.back().key == "end"; }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: conformance_compare PROGRAM OURS.log WINE.log|- EXPECTATIONS\n";
        return 2;
    }
    std::string program = argv[1], oursPath = argv[2], winePath = argv[3], expectPath = argv[4];
    std::vector<Line> ours, wine;
    std::map<std::string, Expectation> expected;
    if (!readLog(oursPath, ours)) {
        std::cerr << "cannot read " << oursPath << "\n";
        return 2;
    }
    if (!readExpectations(expectPath, program, expected))
        return 2;
    bool withWine = winePath != "-";
    if (withWine && !readLog(winePath, wine)) {
        std::cerr << "cannot read " << winePath << "\n";
        return 2;
    }

    int differences = 0, deviations = 0;
    auto differ = [&](const std::string& what) {
        std::cout << "DIFF " << program << ": " << what << "\n";
        ++differences;
    };
    if (!complete(ours))
        differ("our layer's log stops early (no end line)");
    if (withWine && !complete(wine))
        differ("Wine's log stops early (no end line)");

    for (const Line& l : ours) {
        auto e = expected.find(l.key);
        if (e == expected.end())
            continue;
        e->second.used = true;
        ++deviations;
        if (l.value != e->second.documented)
            differ(l.key + ": ours [" + l.value + "], documented [" + e->second.documented + "] (" + e->second.page + ")");
    }
    for (const auto& [key, e] : expected)
        if (!e.used)
            differ(key + ": listed in the expectations but not observed");

    if (withWine) {
        size_t n = std::max(ours.size(), wine.size());
        for (size_t i = 0; i < n; ++i) {
            if (i >= ours.size() || i >= wine.size()) {
                const Line& extra = i < ours.size() ? ours[i] : wine[i];
                differ("line " + std::to_string(i + 1) + " only " + (i < ours.size() ? "on our layer" : "on Wine") + ": " +
                       extra.key + " = " + extra.value);
                continue;
            }
            const Line& a = ours[i];
            const Line& b = wine[i];
            if (a.key != b.key) {
                differ("line " + std::to_string(i + 1) + " is " + a.key + " on our layer, " + b.key + " on Wine");
                break; // the rest is out of step
            }
            auto e = expected.find(a.key);
            if (e != expected.end()) {
                if (b.value != e->second.wine)
                    differ(a.key + ": Wine now gives [" + b.value + "], the expectations say [" + e->second.wine +
                           "]: update the expectations");
                continue;
            }
            if (a.key == "end")
                continue; // the counts follow from the lines
            if (a.value != b.value)
                differ(a.key + ":\n    ours [" + a.value + "]\n    wine [" + b.value + "]");
        }
    }
    std::cout << program << ": " << ours.size() << " observations, " << deviations
              << " held to the documentation where Wine deviates, " << differences << " differences"
              << (withWine ? "" : " (our layer only: no Wine log)") << "\n";
    return differences ? 1 : 0;
}
