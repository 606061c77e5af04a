// Stand-in until the access tool lands.
int main()
{
    return 0;
}
