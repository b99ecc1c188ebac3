// The floor of a process start on this machine: a program that does nothing, linked
// statically like the encoder and the command processor.
int main() {
    return 0;
}
