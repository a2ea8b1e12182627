// The donor of the test programs' precompiled header: it compiles the header and nothing else.
int main() { return 0; }
