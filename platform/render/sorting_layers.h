#pragma once
// Named sorting layers, drawn in the order they were registered ("Default" first).
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mirlobo {

class SortingLayers {
  public:
    // Replaces the registry; "Default" is put first when the list does not start with it.
    static void Set(std::initializer_list<std::string> names);
    static void Set(const std::vector<std::string>& names);
    // Position of a layer in drawing order; an unknown name counts as "Default" (0) and
    // is logged once.
    static int IndexOf(std::string_view name);
    static bool Has(std::string_view name);
    static const std::vector<std::string>& names();
};

}  // namespace mirlobo
