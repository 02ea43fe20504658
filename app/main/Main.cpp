// The runtime's entry point. The window, the frame loop and every long-lived
// object are built by the application library.
int main() { return 0; }
