// The program's main block. Start-up and the run loop come with the front end.
int main()
{
    return 0;
}
