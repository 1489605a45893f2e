/*
 * Maps sorting layer names to their draw position, which is the index in a list kept per context.
 * Set replaces the whole list, and IndexOf searches it and falls back to 0 for a name it does not
 * find.
 */
#include "platform/render/sorting_layers.h"

#include "platform/core/context.h"

#include <algorithm>
#include <set>

#include "platform/core/log.h"

namespace mirlobo {

namespace {
// The layer names of the current context and the unknown names already reported.
struct SortingLayerState {
    std::vector<std::string> names{"Default"};
    std::set<std::string, std::less<>> reported;
};
std::vector<std::string>& Names() {
    return Context::Current().Get<SortingLayerState>().names;
}
std::set<std::string, std::less<>>& Reported() {
    return Context::Current().Get<SortingLayerState>().reported;
}
}  // namespace

void SortingLayers::Set(std::initializer_list<std::string> names) {
    Set(std::vector<std::string>(names));
}

void SortingLayers::Set(const std::vector<std::string>& names) {
    auto& n = Names();
    n.clear();
    // "Default" has to stay at index 0, the value IndexOf falls back to. Repeats are skipped, so
    // {"Default", "A", "A"} gives Default 0 and A 1.
    n.push_back("Default");
    for (const auto& s : names)
        if (std::find(n.begin(), n.end(), s) == n.end()) n.push_back(s);
    Reported().clear();
}

int SortingLayers::IndexOf(std::string_view name) {
    const auto& n = Names();
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == name) return static_cast<int>(i);
    // insert reports whether the name is new, so each unknown name is logged once until Set clears
    // the record.
    if (Reported().insert(std::string(name)).second)
        Log::Warning("unknown sorting layer \"{}\", drawn as \"Default\"", name);
    return 0;
}

bool SortingLayers::Has(std::string_view name) {
    const auto& n = Names();
    return std::find(n.begin(), n.end(), name) != n.end();
}

const std::vector<std::string>& SortingLayers::names() {
    return Names();
}

}  // namespace mirlobo
