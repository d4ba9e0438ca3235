// PENDING: the Qt start-up replaces this.
int main() { return 0; }
