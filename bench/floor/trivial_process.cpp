// The start-up floor of any program: it starts and ends.
int main() { return 0; }
