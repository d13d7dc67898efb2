/* A program that imports a function newer than Windows 10 1507; the import
   check must name it. It is never run. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
    (void)instance;
    (void)previous;
    (void)line;
    (void)show;
    return (int)GetDpiForWindow(GetDesktopWindow());
}
