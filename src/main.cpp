#include "menu.hpp"
#include "pause.hpp"

#include <csignal>
#include <iostream>

int main()
{
#ifdef SIGPIPE
    // Without this a write after standard output's reader has gone would kill the
    // process; ignored, it is a failed write like any other, and the dialogue goes on.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
#endif
    menu();
    // Each read flushed what came before it; this covers any way the dialogue may end.
    std::cout.flush();
    pause_console();
    return 0;
}
