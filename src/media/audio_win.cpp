/*
 * Windows side of the audio system. find_audio_sessions walks every active render endpoint through
 * Core Audio, and walk_endpoint turns each session into a SessionRecord with pid, image path,
 * activity and a SimpleVolume; select_sessions then picks the ones for the wanted image. Image
 * paths are resolved once per pid per call through a map shared by all endpoints, and
 * apple_music_window uses the same cache while scanning top-level windows. COM is set up per
 * thread by a thread_local ThreadCom.
 */
#include "media/audio_win.h"

#include <mmdeviceapi.h>

#include <cmath>
#include <unordered_map>
#include <vector>

#include "base/handles_win.h"
#include "base/wide_win.h"

namespace halvane::media {

namespace {

// COM for the calling thread, multi-threaded, kept until the thread ends.
// A thread that already has another apartment (the UI thread is an OLE
// one, which answers RPC_E_CHANGED_MODE) is ready as it is; only an
// initialisation that succeeded is undone.
struct ThreadCom {
    bool ready = false;
    bool owned = false;
    ThreadCom() {
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        owned = SUCCEEDED(hr);
        ready = owned || hr == RPC_E_CHANGED_MODE;
    }
    ~ThreadCom() {
        if (owned) CoUninitialize();
    }
};

bool thread_com_ready() {
    // thread_local runs CoInitializeEx once per thread, and the destructor at thread exit undoes
    // it only when this object owns it.
    thread_local ThreadCom com;
    return com.ready;
}

class SimpleVolume final : public SessionVolume {
public:
    // The wrapper takes its own reference, released in the destructor, so it outlives the caller's
    // pointer.
    explicit SimpleVolume(ISimpleAudioVolume* v) : volume_(v) {
        if (v) v->AddRef();
    }
    ~SimpleVolume() override {
        if (volume_) volume_->Release();
    }
    SimpleVolume(const SimpleVolume&) = delete;
    SimpleVolume& operator=(const SimpleVolume&) = delete;

    std::optional<float> level() override {
        float l = 0;
        if (FAILED(volume_->GetMasterVolume(&l))) return std::nullopt;
        return l;
    }
    std::optional<bool> mute() override {
        BOOL m = FALSE;
        if (FAILED(volume_->GetMute(&m))) return std::nullopt;
        return m != FALSE;
    }
    bool set_level(float level) override {
        // level > 0 is false for NaN, so NaN and negatives both become 0.
        float l = level > 0 ? level : 0.0f;  // NaN too
        if (l > 1) l = 1;
        return SUCCEEDED(volume_->SetMasterVolume(l, nullptr));
    }
    bool set_mute(bool on) override { return SUCCEEDED(volume_->SetMute(on ? TRUE : FALSE, nullptr)); }

private:
    ISimpleAudioVolume* volume_;
};

std::optional<std::string> image_name_of(uint32_t pid,
                                         std::unordered_map<uint32_t, std::optional<std::string>>& cache) {
    const auto it = cache.find(pid);
    if (it != cache.end()) return it->second;
    std::optional<std::string> path = process_image_path(pid);
    cache.emplace(pid, path);
    return path;
}

// Reads the records of one endpoint's sessions (nothing when a call fails).
void walk_endpoint(IMMDevice* device, std::vector<SessionRecord>& records,
                   std::unordered_map<uint32_t, std::optional<std::string>>& images) {
    win::ComPtr<IAudioSessionManager2> manager;
    if (FAILED(device->Activate(__uuidof(IAudioSessionManager2), CLSCTX_ALL, nullptr,
                                reinterpret_cast<void**>(manager.put())))) {
        return;
    }
    win::ComPtr<IAudioSessionEnumerator> sessions;
    if (FAILED(manager->GetSessionEnumerator(sessions.put())) || !sessions) return;
    int count = 0;
    if (FAILED(sessions->GetCount(&count))) return;
    for (int i = 0; i < count; ++i) {
        win::ComPtr<IAudioSessionControl> control;
        // A session that cannot be read is skipped; the rest of the endpoint is still walked.
        if (FAILED(sessions->GetSession(i, control.put())) || !control) continue;
        const auto control2 = control.as<IAudioSessionControl2>();
        if (!control2) continue;
        SessionRecord r;
        DWORD pid = 0;
        // Sessions with pid 0 are skipped, as are any whose image path cannot be found below.
        if (FAILED(control2->GetProcessId(&pid)) || pid == 0) continue;
        r.pid = pid;
        r.image_path = image_name_of(pid, images);
        if (!r.image_path) continue;
        // Stays Inactive when GetState fails.
        AudioSessionState state = AudioSessionStateInactive;
        if (SUCCEEDED(control->GetState(&state))) {
            r.activity = state == AudioSessionStateActive    ? SessionActivity::Active
                         : state == AudioSessionStateExpired ? SessionActivity::Expired
                                                             : SessionActivity::Inactive;
        }
        if (const auto simple = control.as<ISimpleAudioVolume>()) {
            // Without ISimpleAudioVolume the record has no volume. The ComPtr releases its
            // reference here, while SimpleVolume keeps its own.
            r.volume = std::make_shared<SimpleVolume>(simple.get());
        }
        records.push_back(std::move(r));
    }
}

class SystemAudio final : public AudioSystem {
public:
    SessionList find_audio_sessions(std::string_view image) override {
        return media::find_audio_sessions(image);
    }
    bool apple_music_window() override { return media::apple_music_window(); }
};

}  // namespace

std::optional<std::string> process_image_path(uint32_t pid) {
    const win::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return std::nullopt;
    wchar_t buffer[520];
    // size goes in as the buffer length and comes back as the length written, which bounds the
    // view passed to narrow.
    DWORD size = DWORD(std::size(buffer));
    if (!QueryFullProcessImageNameW(process.get(), 0, buffer, &size)) return std::nullopt;
    return narrow(std::wstring_view(buffer, size));
}

SessionList find_audio_sessions(std::string_view image) {
    // Without COM on this thread there is nothing to enumerate, so the list is empty.
    if (!thread_com_ready()) return {};
    win::ComPtr<IMMDeviceEnumerator> enumerator;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                __uuidof(IMMDeviceEnumerator),
                                reinterpret_cast<void**>(enumerator.put())))) {
        return {};
    }
    win::ComPtr<IMMDeviceCollection> devices;
    if (FAILED(enumerator->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, devices.put())) ||
        !devices) {
        return {};
    }
    UINT count = 0;
    if (FAILED(devices->GetCount(&count))) return {};
    std::vector<SessionRecord> records;
    std::unordered_map<uint32_t, std::optional<std::string>> images;
    for (UINT i = 0; i < count; ++i) {
        win::ComPtr<IMMDevice> device;
        if (FAILED(devices->Item(i, device.put())) || !device) continue;
        walk_endpoint(device.get(), records, images);
    }
    return select_sessions(records, image);
}

bool apple_music_window() {
    std::unordered_map<uint32_t, std::optional<std::string>> images;
    // A null parent makes FindWindowExW walk the top-level windows one after another.
    for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, nullptr, nullptr)) {
        // The cheap checks first: most windows are hidden or untitled.
        if (!IsWindowVisible(w) || GetWindowTextLengthW(w) <= 0) continue;
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == 0) continue;
        const std::optional<std::string> path = image_name_of(pid, images);
        if (path && same_image_name(image_base_name(*path), "applemusic.exe")) return true;
    }
    return false;
}

std::shared_ptr<SessionVolume> wrap_simple_audio_volume(ISimpleAudioVolume* volume) {
    // Null gives a null pointer rather than a wrapper.
    if (volume == nullptr) return nullptr;
    return std::make_shared<SimpleVolume>(volume);
}

std::shared_ptr<AudioSystem> make_system_audio() { return std::make_shared<SystemAudio>(); }

}  // namespace halvane::media
