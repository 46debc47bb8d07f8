/*
 * Turns CSV text for a shift plan into checked shift templates and agent needs, refusing input at
 * the first fault met, with its place in the file. Text is first split into records, then the
 * header is matched to the known columns, and after that each record is read cell by cell into
 * minutes, counts and hundredths. Needs can also come from the rows of a day plan, and both routes
 * fill the same per-interval slots. A slot holds -1 until its interval is given, which is how
 * repeats are noticed, so the -1s may be turned to 0 only after the last interval is added. Output
 * lists are cleared and then filled as reading goes, so their contents count only when the outcome
 * is Done.
 */
#include "plan/ShiftCsv.h"

#include <algorithm>
#include <map>
#include <optional>

#include "plan/CsvCells.h"
#include "text/ControlBytes.h"

namespace vosk {

using cells::ColumnKey;
using cells::Quoted;
using cells::Trimmed;
using cells::WholeNumber;

namespace {

// The readers' refusals are Malformed, with their words as they are.
Outcome Refusal(std::string why) { return Outcome::With(Status::Malformed, std::move(why)); }

// One record of a CSV text: its fields and the line it starts on.
struct Record {
    std::vector<std::string> fields;
    int line = 0;
};

// Splits the text of the file name into records as RFC 4180 has them (CR
// LF or LF line ends, a leading byte order mark dropped); blank lines are
// no records. Malformed, as "name:line: why", when a quoted field is not
// closed or has text after it.
Outcome SplitRecords(std::string_view text, const std::string& name, std::vector<Record>& records) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        Record r;
        r.line = line;
        std::string field;
        // Set by a quote or a comma, so a line holding just "" or a single comma is still a
        // record, while a line of spaces is blank.
        bool any = false;
        for (;;) {
            // A quote opens a quoted field only as the field's very first character. After a space
            // or other text it is ordinary text, and a comma behind it then splits the field.
            if (i < text.size() && text[i] == '"') {
                any = true;
                ++i;
                for (;;) {
                    if (i >= text.size())
                        return Refusal(name + ":" + std::to_string(r.line) + ": a quoted field is not closed");
                    if (text[i] == '"') {
                        // A doubled quote inside quotes stands for one quote character: "a""b"
                        // gives a"b. A single one closes the field.
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == '\n') ++line;
                    field += text[i++];
                }
                // Steps over the CR of a CR LF pair, so that the check below sees the LF and does
                // not take the CR for text after the field.
                if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                if (i < text.size() && text[i] != ',' && text[i] != '\n')
                    return Refusal(name + ":" + std::to_string(line) + ": text after a quoted field");
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\n') field += text[i++];
                // A CR is dropped only where the line or the text ends; one in the middle of a
                // field stays part of it.
                if (!field.empty() && field.back() == '\r' && (i >= text.size() || text[i] == '\n')) field.pop_back();
            }
            r.fields.push_back(field);
            field.clear();
            if (i >= text.size() || text[i] == '\n') break;
            // After a comma the loop runs once more even at the end of the text, so "a," gives two
            // fields, the second empty.
            ++i;  // the comma
            any = true;
        }
        if (i < text.size()) ++i, ++line;  // the LF
        const bool blank = !any && Trimmed(r.fields.front()).empty();
        if (!blank) records.push_back(std::move(r));
    }
    return Outcome::Done();
}

// A CSV file's header and records, its columns checked against the known
// ones; the first fault Malformed, as "name:line: why".
struct Table {
    // Maps a normalised column name to its index in a record's fields.
    std::map<std::string, std::size_t> column;
    // The data records alone; the header is not among them.
    std::vector<Record> records;
    int headerLine = 0;

    // Gives the trimmed cell, or an empty string when the file lacks the column. Callers therefore
    // treat a left-out optional column and an empty cell alike.
    std::string get(const Record& r, const char* key) const {
        auto it = column.find(key);
        return it != column.end() && it->second < r.fields.size() ? std::string(Trimmed(r.fields[it->second]))
                                                                  : std::string();
    }
    bool has(const char* key) const { return column.count(key) > 0; }
};

// Splits the text, then checks the header before the data: unknown columns first, then repeated
// ones, then missing required ones. Columns may stand in any order, since cells are later found by
// name.
Outcome ReadTable(const std::string& text, const std::string& name, const std::vector<const char*>& known,
                  const std::vector<const char*>& required, Table& table) {
    std::vector<Record> all;
    if (Outcome split = SplitRecords(text, name, all); !split.ok()) return split;
    std::string knownList;
    for (const char* k : known) knownList += (knownList.empty() ? "" : ", ") + std::string(k);
    if (all.empty()) return Refusal(name + ":1: no header line (it names the columns: " + knownList + ")");
    const Record& header = all.front();
    table.headerLine = header.line;
    const std::string at = name + ":" + std::to_string(header.line) + ": ";
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string key = ColumnKey(header.fields[i]);
        if (std::find_if(known.begin(), known.end(), [&](const char* k) { return key == k; }) == known.end())
            return Refusal(at + "the header names an unknown column " + Quoted(header.fields[i]) +
                           " (known: " + knownList + ")");
        if (!table.column.emplace(key, i).second)
            return Refusal(at + "the header names the column " + Quoted(key) + " twice");
    }
    for (const char* r : required)
        if (!table.has(r)) return Refusal(at + "the header names no " + Quoted(r) + " column");
    // Starts at 1 to pass over the header. Repeated columns were refused above, so the map's size
    // equals the header's field count, and a record with one field too many or too few is refused
    // instead of being read shifted.
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (all[i].fields.size() != table.column.size())
            return Refusal(name + ":" + std::to_string(all[i].line) + ": " + std::to_string(all[i].fields.size()) +
                           " fields where the header names " + std::to_string(table.column.size()));
        table.records.push_back(std::move(all[i]));
    }
    return Outcome::Done();
}

// A cost per person: a decimal of at most two places, 0 to 1,000,000, as
// hundredths.
bool ReadCents(std::string_view text, long long& cents) {
    // Works in whole hundredths to avoid rounding: "12.5" gives 12 and 5, the 5 becomes 50, and
    // the result is 1250. ".5" gives 50, while "12." and an empty text are refused.
    std::string_view t = Trimmed(text);
    const std::size_t dot = t.find('.');
    long long whole = 0, part = 0;
    std::string_view w = t.substr(0, dot);
    if (w.empty() && dot == std::string_view::npos) return false;
    if (!w.empty() && !WholeNumber(w, whole)) return false;
    if (dot != std::string_view::npos) {
        std::string_view f = t.substr(dot + 1);
        if (f.empty() || f.size() > 2 || !WholeNumber(f, part)) return false;
        if (f.size() == 1) part *= 10;
        if (w.empty() && f.empty()) return false;
    }
    // Checked before multiplying, so the product can't overflow. The last check then catches the
    // fraction above the limit: 1000000.01 passes here but makes 100000001 and is refused.
    if (whole > 1000000) return false;
    cents = whole * 100 + part;
    return cents <= 100000000;
}

// The limit is checked before the value is narrowed to int; people is left as it was on a refusal.
Outcome ReadPeople(std::string_view text, int& people) {
    long long v = 0;
    if (!WholeNumber(text, v) || v > 100000)
        return Refusal(Quoted(text) + " is not a whole number of people from 0 to 100000");
    people = static_cast<int>(v);
    return Outcome::Done();
}

// A name is text: a tab or a line end it may hold (in quotes), no other
// control byte, which a terminal showing the plan would run. Done when
// good, else Malformed saying why.
Outcome CheckName(const char* what, const std::string& name) {
    for (char c : name)
        if (IsControlByte(static_cast<unsigned char>(c)) && c != '\t' && c != '\r' && c != '\n')
            return Refusal(std::string("the ") + what + " " + Quoted(name) + " holds the control byte " +
                           HexByte(static_cast<std::uint8_t>(c)));
    return Outcome::Done();
}

// Minutes from one time of day forward to another, from 0 up to a day less one minute. The
// remainder of a negative difference is negative in C++, hence the added day and second remainder:
// 22:00 to 01:00 is 60 - 1320 = -1260, which becomes 180.
int Offset(int from, int to) { return ((to - from) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay; }

}  // namespace

// Takes one or two hour digits but exactly two minute digits, so "8:30" is good and "8:5" is not.
// intervalMinutes must be above zero, as it is a divisor here.
Outcome ReadGridTime(std::string_view text, int intervalMinutes, bool endOfDay, int& minutes) {
    std::string_view t = Trimmed(text);
    const std::size_t colon = t.find(':');
    long long h = 0, m = 0;
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || t.size() - colon != 3 ||
        !WholeNumber(t.substr(0, colon), h) || !WholeNumber(t.substr(colon + 1), m) || m > 59 ||
        (h > 23 && !(endOfDay && h == 24 && m == 0)))
        return Refusal(Quoted(text) + " is not a time of day hh:mm (for instance 08:30)");
    minutes = static_cast<int>(h * 60 + m);
    if (minutes % intervalMinutes != 0)
        return Refusal(Quoted(text) + " is off the " + std::to_string(intervalMinutes) +
                       "-minute grid of the intervals");
    // Folds 24:00 to 0, the same value as 00:00. A caller passing endOfDay has to tell from
    // context that a 0 may mean the end of the day.
    minutes %= kMinutesPerDay;
    return Outcome::Done();
}

// Each group holds one slot per interval of the day. intervalMinutes must divide the day evenly,
// or a late start could index beyond the slots. With 30 minutes there are 48 slots, and 08:30 is
// 510 / 30 = slot 17.
Outcome AddNeed(std::vector<GroupNeed>& needs, const std::string& group, std::string_view start,
                std::string_view agents, int intervalMinutes) {
    if (Outcome bad = CheckName("group name", group); !bad.ok()) return bad;
    int at = 0;
    if (const Outcome why = ReadGridTime(start, intervalMinutes, false, at); !why.ok())
        return Refusal("the start " + why.message);
    long long count = 0;
    if (!WholeNumber(agents, count) || count > 100000)
        return Refusal("the agents " + Quoted(agents) + " is not a whole number from 0 to 100000");
    auto g = std::find_if(needs.begin(), needs.end(), [&](const GroupNeed& n) { return n.group == group; });
    if (g == needs.end()) {
        // -1 marks an interval not given yet, which keeps it apart from a given need of 0. The
        // group is made only after start and count have proved good.
        needs.push_back({group, std::vector<int>(kMinutesPerDay / intervalMinutes, -1)});
        // push_back may move the vector's storage, so the iterator is taken anew.
        g = needs.end() - 1;
    }
    int& slot = g->agents[at / intervalMinutes];
    // Zero counts as given too, so a second row for the same start is refused even when the first
    // one asked for nobody.
    if (slot >= 0)
        return Refusal("the start " + ClockText(at) + " comes twice" +
                       (group.empty() ? "" : " in the group " + Quoted(group)));
    slot = static_cast<int>(count);
    return Outcome::Done();
}

Outcome ReadNeedCsv(const std::string& text, const std::string& name, int intervalMinutes,
                    std::vector<GroupNeed>& needs) {
    Table table;
    if (const Outcome read = ReadTable(text, name, {"group", "start", "agents"}, {"start", "agents"}, table);
        !read.ok())
        return read;
    if (table.records.empty())
        return Refusal(name + ":" + std::to_string(table.headerLine) + ": no intervals after the header");
    // Cleared only once the table is read, so a bad header leaves the caller's list untouched. A
    // bad row further on leaves it partly filled, with -1 still in it.
    needs.clear();
    for (const Record& r : table.records)
        if (const Outcome added =
                AddNeed(needs, table.get(r, "group"), table.get(r, "start"), table.get(r, "agents"), intervalMinutes);
            !added.ok())
            return Refusal(name + ":" + std::to_string(r.line) + ": " + added.message);
    // An interval not given needs nobody.
    for (GroupNeed& g : needs) std::replace(g.agents.begin(), g.agents.end(), -1, 0);
    return Outcome::Done();
}

// Passes over rows without a start and the totals row, and feeds the others through the same check
// as the CSV route, so repeated or off-grid starts are refused here too.
Outcome NeedFromDayPlan(const std::vector<PlanRow>& rows, int intervalMinutes, std::vector<GroupNeed>& needs) {
    needs.clear();
    int unsized = 0;
    for (const PlanRow& r : rows) {
        if (r["start"].empty() || r["start"] == "total") continue;
        if (!r["error"].empty() || r["scheduled_agents"].empty()) {
            // Counted rather than refused at once, so the message can tell how many intervals lack
            // agents. A fault from adding a need still ends the loop first.
            ++unsized;
            continue;
        }
        if (const Outcome added = AddNeed(needs, r["group"], r["start"], r["scheduled_agents"], intervalMinutes);
            !added.ok())
            return Refusal((r["group"].empty() ? "" : "the group " + Quoted(r["group"]) + ": ") + added.message);
    }
    // Comes before the test for no intervals: a plan with nothing but unsized intervals also
    // leaves needs empty, and would otherwise be reported as having none.
    if (unsized > 0)
        return Refusal(std::to_string(unsized) + (unsized == 1 ? " interval" : " intervals") +
                       " without agents to schedule (not sized, or sized without a service level)");
    if (needs.empty()) return Refusal("no intervals: the need of shifts is a day plan (a CSV with a start column)");
    for (GroupNeed& g : needs) std::replace(g.agents.begin(), g.agents.end(), -1, 0);
    return Outcome::Done();
}

// Reads each record into a fresh template, so an empty optional cell leaves that field at its
// default. Start and length come before the break, whose checks depend on both.
Outcome ReadShiftsCsv(const std::string& text, const std::string& name, int intervalMinutes,
                      std::vector<ShiftTemplate>& shifts) {
    Table table;
    if (const Outcome read = ReadTable(
            text, name,
            {"name", "start", "end", "cost", "min", "max", "group", "break_minutes", "break_earliest", "break_latest"},
            {"name", "start", "end"}, table);
        !read.ok())
        return read;
    if (table.records.empty())
        return Refusal(name + ":" + std::to_string(table.headerLine) + ": no shifts after the header");
    shifts.clear();
    for (const Record& r : table.records) {
        const std::string at = name + ":" + std::to_string(r.line) + ": ";
        auto get = [&](const char* key) { return table.get(r, key); };
        ShiftTemplate s;
        s.name = get("name");
        s.group = get("group");
        if (s.name.empty()) return Refusal(at + "the shift has no name");
        // The plan's totals lines are the lines whose shift is "total".
        if (ColumnKey(s.name) == "total")
            return Refusal(at + "the shift name " + Quoted(s.name) +
                           " is the word of the totals lines: name it otherwise");
        if (const Outcome bad = CheckName("shift name", s.name); !bad.ok()) return Refusal(at + bad.message);
        if (const Outcome bad = CheckName("group name", s.group); !bad.ok()) return Refusal(at + bad.message);
        // An empty group clashes with every group: "Early" without a group and "Early" in group A
        // can't both stand, but "Early" in A and "Early" in B can.
        for (const ShiftTemplate& o : shifts)
            if (o.name == s.name && (o.group.empty() || s.group.empty() || o.group == s.group))
                return Refusal(at + "the shift " + Quoted(s.name) + " comes twice");
        int end = 0;
        if (const Outcome why = ReadGridTime(get("start"), intervalMinutes, false, s.start); !why.ok())
            return Refusal(at + "the start " + why.message);
        if (const Outcome why = ReadGridTime(get("end"), intervalMinutes, true, end); !why.ok())
            return Refusal(at + "the end " + why.message);
        // An end at or before the start runs past midnight.
        s.length = end > s.start ? end - s.start : end - s.start + kMinutesPerDay;
        if (std::string c = get("cost"); !c.empty()) {
            long long cents = 0;
            if (!ReadCents(c, cents))
                return Refusal(at + "the cost " + Quoted(c) +
                               " is not an amount from 0 to 1000000 with at most two decimals");
            s.costCents = cents;
        }
        if (std::string v = get("min"); !v.empty())
            if (const Outcome why = ReadPeople(v, s.min); !why.ok()) return Refusal(at + "the min " + why.message);
        if (std::string v = get("max"); !v.empty()) {
            int m = 0;
            if (const Outcome why = ReadPeople(v, m); !why.ok()) return Refusal(at + "the max " + why.message);
            s.max = m;
        }
        // Compared only when a max was given. A max of 0 counts as given, so a min of 1 beside it
        // is refused.
        if (s.max && s.min > *s.max)
            return Refusal(at + "the min " + std::to_string(s.min) + " is above the max " + std::to_string(*s.max));

        const std::string bm = get("break_minutes"), be = get("break_earliest"), bl = get("break_latest");
        long long minutes = 0;
        if (!bm.empty() && !WholeNumber(bm, minutes))
            return Refusal(at + "the break_minutes " + Quoted(bm) + " is not a whole number of minutes");
        // An empty break_minutes and a written 0 both mean no break; a window given with either is
        // refused rather than ignored.
        if (minutes == 0) {
            if (!be.empty() || !bl.empty()) return Refusal(at + "a break window without break_minutes");
        } else {
            if (minutes % intervalMinutes != 0)
                return Refusal(at + "the break of " + std::to_string(minutes) + " minutes is not a whole number of " +
                               std::to_string(intervalMinutes) + "-minute intervals");
            // The break must be strictly shorter, so some working time remains. This also bounds
            // the value to less than a day before it is narrowed to int.
            if (minutes >= s.length)
                return Refusal(at + "the break of " + std::to_string(minutes) +
                               " minutes is not shorter than the shift (" + std::to_string(s.length) + " minutes)");
            s.breakMinutes = static_cast<int>(minutes);
            // Window bounds are minutes from the shift's start, not times of day, so they stay in
            // order across midnight. By default the window is the whole shift.
            s.breakEarliest = 0;
            s.breakLatest = s.length;
            if (!be.empty()) {
                int t = 0;
                if (const Outcome why = ReadGridTime(be, intervalMinutes, false, t); !why.ok())
                    return Refusal(at + "the break_earliest " + why.message);
                s.breakEarliest = Offset(s.start, t);
                // A time before the start wraps to almost a day and fails here: 07:00 for a shift
                // from 08:00 to 16:00 gives 1380, against a length of 480. The shift's end is
                // refused too, as no break could begin there.
                if (s.breakEarliest >= s.length)
                    return Refusal(at + "the break_earliest " + ClockText(t) + " is outside the shift " +
                                   ClockText(s.start) + "-" + ClockText(s.end()));
            }
            if (!bl.empty()) {
                int t = 0;
                if (const Outcome why = ReadGridTime(bl, intervalMinutes, true, t); !why.ok())
                    return Refusal(at + "the break_latest " + why.message);
                s.breakLatest = Offset(s.start, t);
                if (s.breakLatest == 0) s.breakLatest = kMinutesPerDay;  // the start again, a day on
                // Unlike break_earliest, the shift's end itself is allowed, because this bound is
                // where the break must be over. The wrap to a full day above passes only for a
                // shift of that length.
                if (s.breakLatest > s.length)
                    return Refusal(at + "the break_latest " + ClockText(t) + " is outside the shift " +
                                   ClockText(s.start) + "-" + ClockText(s.end()));
            }
            // Also catches a latest before the earliest, where the difference is negative. A
            // window exactly as long as the break is accepted: 12:00 to 12:30 holds a 30-minute
            // break, 12:00 to 12:15 does not.
            if (s.breakLatest - s.breakEarliest < s.breakMinutes)
                return Refusal(at + "the break of " + std::to_string(minutes) + " minutes does not fit between " +
                               ClockText(s.start + s.breakEarliest) + " and " + ClockText(s.start + s.breakLatest));
        }
        shifts.push_back(std::move(s));
    }
    return Outcome::Done();
}

}  // namespace vosk
