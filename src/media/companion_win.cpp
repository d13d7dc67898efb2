#include "media/companion_win.h"

#include <windows.h>

#include <chrono>

#include "base/handles_win.h"
#include "base/wide_win.h"

namespace halvane::media {

namespace {

// Appends what the pipe holds now to `out` (up to `cap` bytes; the rest is
// read and dropped so the child never blocks on a full pipe). False once the
// pipe is closed and empty.
bool drain(HANDLE pipe, std::string* out, std::size_t cap) {
    char buffer[4096];
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
        if (available == 0) return true;
        DWORD got = 0;
        const DWORD want = available < sizeof buffer ? available : DWORD(sizeof buffer);
        if (!ReadFile(pipe, buffer, want, &got, nullptr) || got == 0) return false;
        if (out != nullptr && out->size() < cap) {
            out->append(buffer, std::min<std::size_t>(got, cap - out->size()));
        }
    }
}

struct Pipe {
    win::UniqueHandle read;
    win::UniqueHandle write;
};

// A pipe whose write end (only) the child inherits.
bool make_pipe(Pipe& p) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE r = nullptr, w = nullptr;
    if (!CreatePipe(&r, &w, &sa, 0)) return false;
    p.read.reset(r);
    p.write.reset(w);
    return SetHandleInformation(r, HANDLE_FLAG_INHERIT, 0) != 0;
}

}  // namespace

std::optional<std::string> run_companion(const std::string& program,
                                         const std::vector<std::string>& args,
                                         const CompanionRunLimits& limits) {
    // The program path may hold spaces: it is quoted, and when it is a full
    // path it is also the application name, so nothing else is searched.
    // The arguments are the program's fixed words and whole numbers.
    std::wstring command_line = L"\"" + wide(program) + L"\"";
    for (const std::string& a : args) command_line += L" " + wide(a);
    const bool full_path = program.find('\\') != std::string::npos ||
                           program.find('/') != std::string::npos;
    const std::wstring application = wide(program);

    Pipe in, out, err;
    if (!make_pipe(in) || !make_pipe(out) || !make_pipe(err)) return std::nullopt;
    // Standard input: a pipe the child reads, already at its end.
    SetHandleInformation(in.read.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    SetHandleInformation(in.write.get(), HANDLE_FLAG_INHERIT, 0);

    // Only these three handles go to the child.
    HANDLE inherited[3] = {in.read.get(), out.write.get(), err.write.get()};
    SIZE_T attr_size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &attr_size);
    std::vector<unsigned char> attr_buffer(attr_size);
    auto* attrs = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attr_buffer.data());
    const bool have_attrs = attr_size > 0 && InitializeProcThreadAttributeList(attrs, 1, 0, &attr_size) &&
                            UpdateProcThreadAttribute(attrs, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                      inherited, sizeof inherited, nullptr, nullptr);

    STARTUPINFOEXW si{};
    si.StartupInfo.cb = sizeof si;
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.StartupInfo.hStdInput = in.read.get();
    si.StartupInfo.hStdOutput = out.write.get();
    si.StartupInfo.hStdError = err.write.get();
    DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT;
    if (have_attrs) {
        si.lpAttributeList = attrs;
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(full_path ? application.c_str() : nullptr,
                                        command_line.data(), nullptr, nullptr, TRUE, flags,
                                        nullptr, nullptr, &si.StartupInfo, &pi);
    if (have_attrs) DeleteProcThreadAttributeList(attrs);
    if (!started) return std::nullopt;
    const win::UniqueHandle process(pi.hProcess);
    const win::UniqueHandle thread(pi.hThread);
    // The child holds its own copies now; ours would keep the pipes open.
    in.read.reset();
    in.write.reset();
    out.write.reset();
    err.write.reset();

    std::string output;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(limits.timeout_seconds);
    bool exited = false;
    while (!exited) {
        drain(out.read.get(), &output, limits.max_output);
        drain(err.read.get(), nullptr, 0);
        exited = WaitForSingleObject(process.get(), 2) == WAIT_OBJECT_0;
        if (!exited && std::chrono::steady_clock::now() >= deadline) {
            TerminateProcess(process.get(), 1);
            WaitForSingleObject(process.get(), 1000);
            return std::nullopt;
        }
    }
    // What the child wrote before it ended (a process it started may still
    // hold the pipe: only what is there now is read).
    drain(out.read.get(), &output, limits.max_output);
    DWORD code = 1;
    if (!GetExitCodeProcess(process.get(), &code) || code != 0) return std::nullopt;
    return output;
}

CompanionProgram find_companion_program() {
    std::optional<std::string> local;
    wchar_t buffer[MAX_PATH * 2];
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, DWORD(std::size(buffer)));
    if (n > 0 && n < std::size(buffer)) {
        local = narrow(std::wstring_view(buffer, n));
    }
    return companion_program(local, [](const std::string& path) {
        const DWORD a = GetFileAttributesW(wide(path).c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
    });
}

namespace {

class Win32CompanionRunner final : public CompanionRunner {
public:
    std::optional<std::string> run(const std::vector<std::string>& args) override {
        return run_companion(find_companion_program().path, args);
    }
};

}  // namespace

std::shared_ptr<CompanionRunner> make_companion_runner() {
    return std::make_shared<Win32CompanionRunner>();
}

}  // namespace halvane::media
