// Sleep: the thread waits, and the process spends nothing meanwhile.
#include "win32/win32.h"

#include <chrono>
#include <thread>

void WINAPI Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
