// The runtime's entry point. The game folder is the working directory; the
// program takes no options.

#include "app/Entry.h"

int main() { return WinMain(nullptr, nullptr, "", 1); }
