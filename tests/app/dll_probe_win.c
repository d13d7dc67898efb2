/* A DLL that sits beside the Windows tests: found by name only when the
   program's own folder is searched. */
__declspec(dllexport) int halvane_dll_probe(void) { return 1; }
