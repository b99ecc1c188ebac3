// The floor of queldar's own start: a C++ program that does nothing, linked as queldar is
// (dynamically, with the C++ runtime carried in).
int main() {
    return 0;
}
