// The least a C++ program takes in memory.
#include <cstdio>
int main() { std::puts("hello"); }
