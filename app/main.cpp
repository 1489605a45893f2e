#include <cstdio>

int main() { std::puts("mirlobo"); return 0; }
