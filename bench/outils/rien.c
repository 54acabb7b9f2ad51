/* A C program that does nothing: the floor of a process start for the process benchmarks. */
int main(void) { return 0; }
