// Script commands that show the state: dump, expect.
#include <string>

#include "app/script_families.h"
#include "app/state_dump.h"

namespace mirlobo::script::dump {

bool ParseExpect(Line& l) {
    if (l.words.size() < 3) {
        l.error = "expect takes a key and a value";
        return false;
    }
    l.c.key = l.words[1];
    const auto at = l.line.find(l.words[1]) + l.words[1].size();
    // Cut from the raw line, not rebuilt from the words, so blanks inside the value survive. The
    // word count check ensures that something other than blanks follows.
    l.c.text = l.line.substr(l.line.find_first_not_of(" \t", at));
    l.c.text = l.c.text.substr(0, l.c.text.find_last_not_of(" \t\r") + 1);
    return true;
}

bool DumpStart(Run& run, const ScriptCommand& c) {
    run.Record(c);
    run.out() << DumpState() << std::endl;
    return false;
}

bool ExpectStart(Run& run, const ScriptCommand& c) {
    run.Record(c);
    const std::string got = DumpValue(DumpState(), c.key);
    if (got.empty()) {
        run.Fail(2, "line " + std::to_string(c.line) + ": the dump has no key \"" + c.key + "\"");
        return false;
    }
    // A quoted dump value matches with or without its quotes: "abc" satisfies both abc and "abc".
    // The size test keeps size() - 2 from wrapping on a lone quote. A mismatch ends with status 1,
    // an absent key with 2.
    const bool same = got == c.text ||
                      (got.size() >= 2 && got.front() == '"' && got.substr(1, got.size() - 2) == c.text);
    if (!same)
        run.Fail(1, "line " + std::to_string(c.line) + ": expected " + c.key + " " + c.text + ", got " + got);
    return false;
}

}  // namespace mirlobo::script::dump
