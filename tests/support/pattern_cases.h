#pragma once
// The 26 patterns of the possible-move search, each on the 3 x 3 board where it is the first
// hit: the pattern's number, the anchor cell of the scan, the pattern's cells in the order
// they are tested and the cages that keep earlier patterns from matching. Shared by the
// tests of the rule and of the hint component, which must agree on every one.
#include <vector>

namespace mirlobo::testing {

template <class Cell>
struct PatternCaseOf {
    int pattern;
    Cell anchor;
    std::vector<Cell> cells;
    std::vector<Cell> cages;
};

template <class Cell>
std::vector<PatternCaseOf<Cell>> PatternCases() {
    return {
        {1, {2, 0}, {{2, 1}, {1, 0}, {0, 0}}, {}},        {2, {2, 1}, {{2, 0}, {1, 1}, {0, 1}}, {}},
        {3, {0, 0}, {{0, 1}, {1, 0}, {2, 0}}, {}},        {4, {0, 1}, {{0, 0}, {1, 1}, {2, 1}}, {}},
        {5, {0, 2}, {{1, 2}, {0, 1}, {0, 0}}, {}},        {6, {0, 0}, {{1, 0}, {0, 1}, {0, 2}}, {}},
        {7, {1, 2}, {{0, 2}, {1, 1}, {1, 0}}, {}},        {8, {1, 0}, {{0, 0}, {1, 1}, {1, 2}}, {}},
        {9, {0, 0}, {{0, 0}, {1, 0}, {2, 0}}, {{2, 0}}},  {10, {2, 0}, {{2, 0}, {1, 0}, {0, 0}}, {{0, 0}}},
        {11, {0, 0}, {{0, 0}, {0, 1}, {0, 2}}, {{0, 2}}}, {12, {0, 2}, {{0, 2}, {0, 1}, {0, 0}}, {{0, 0}}},
        {13, {1, 1}, {{1, 2}, {1, 1}, {0, 1}}, {}},       {14, {2, 1}, {{2, 0}, {2, 1}, {1, 1}}, {}},
        {15, {0, 1}, {{0, 2}, {0, 1}, {1, 1}}, {}},       {16, {0, 1}, {{0, 0}, {0, 1}, {1, 1}}, {}},
        {17, {1, 2}, {{2, 2}, {1, 2}, {1, 1}}, {}},       {18, {1, 0}, {{2, 0}, {1, 0}, {1, 1}}, {}},
        {19, {1, 2}, {{0, 2}, {1, 2}, {1, 1}}, {}},       {20, {1, 0}, {{0, 0}, {1, 0}, {1, 1}}, {{1, 1}}},
        {21, {0, 0}, {{0, 0}, {1, 1}, {2, 2}}, {}},       {22, {0, 2}, {{0, 2}, {1, 1}, {2, 0}}, {}},
        {23, {1, 1}, {{1, 1}, {0, 0}, {2, 0}}, {}},       {24, {1, 0}, {{1, 0}, {0, 1}, {2, 1}}, {}},
        {25, {0, 1}, {{0, 1}, {1, 0}, {1, 2}}, {}},       {26, {1, 1}, {{1, 1}, {0, 0}, {0, 2}}, {}},
    };
}

}  // namespace mirlobo::testing
