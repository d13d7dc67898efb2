/* A program that imports a function newer than Windows 10 1507 and a DLL the
   program must load on first use; the import check must name both. It is
   never run. */
#include <windows.h>
#include <mmsystem.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
    (void)instance;
    (void)previous;
    (void)line;
    (void)show;
    timeBeginPeriod(1);
    return (int)GetDpiForWindow(GetDesktopWindow());
}
