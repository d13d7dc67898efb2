// The system's media-session broker (Windows.Media.Control) behind the
// MediaBroker seam, over hand-declared interfaces.
#include "media/media_broker_win.h"

#include <windows.h>

#include <vector>

#include "base/handles_win.h"
#include "media/winrt_win.h"

namespace halvane::media {

// The system's interfaces, declared by hand. Not in the unnamed namespace:
// there gcc would know every class derived from them in the program (none,
// the system's objects implement them), take each call through them for a
// call of a pure virtual function and compile it as one.
namespace broker_abi {

using winrt::HStringHandle;
using winrt::IAsyncOperationAbi;
using winrt::IInspectableAbi;

// Wraps the tick count in its own struct so that it has the layout of the runtime's TimeSpan, a
// count of 100-nanosecond ticks, when it is passed or returned through the interfaces below.
struct TimeSpan {
    int64_t ticks;
};

// Declared ahead because get_Thumbnail in the properties interface names the stream-reference
// interface before it is defined.
struct IStreamReferenceAbi;
struct IRandomAccessStreamAbi;

// The methods are listed in the system interface's order, unused ones included, because a call
// goes through the slot at that position; dropping or reordering an entry would send every later
// call to the wrong method. Only Title, AlbumTitle, Artist and Thumbnail are called here.
struct IMediaPropertiesAbi : IInspectableAbi {
    virtual HRESULT STDMETHODCALLTYPE get_Title(HStringHandle*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Subtitle(HStringHandle*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AlbumArtist(HStringHandle*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Artist(HStringHandle*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AlbumTitle(HStringHandle*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TrackNumber(int32_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Genres(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AlbumTrackCount(int32_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackType(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Thumbnail(IStreamReferenceAbi**) = 0;
};

// get_Controls is declared only to hold its slot, so that get_PlaybackStatus sits at the position
// the system's object uses.
struct IPlaybackInfoAbi : IInspectableAbi {
    virtual HRESULT STDMETHODCALLTYPE get_Controls(void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackStatus(int32_t*) = 0;
};

// Only Position, EndTime and LastUpdatedTime are read; the other getters keep the slot order.
struct ITimelineAbi : IInspectableAbi {
    virtual HRESULT STDMETHODCALLTYPE get_StartTime(TimeSpan*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_EndTime(TimeSpan*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MinSeekTime(TimeSpan*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MaxSeekTime(TimeSpan*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Position(TimeSpan*) = 0;
    // Read as a raw tick count and passed unchanged into Timeline::last_updated.
    virtual HRESULT STDMETHODCALLTYPE get_LastUpdatedTime(int64_t*) = 0;  // DateTime
};

using AsyncBool = IAsyncOperationAbi<boolean>;

// Besides the identity, timeline, playback-info and properties calls, only the four transport
// methods that MediaCommand can name are used; the rest keep each later slot in place.
struct ISessionAbi : IInspectableAbi {
    virtual HRESULT STDMETHODCALLTYPE get_SourceAppUserModelId(HStringHandle*) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryGetMediaPropertiesAsync(
        IAsyncOperationAbi<IMediaPropertiesAbi*>**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTimelineProperties(ITimelineAbi**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPlaybackInfo(IPlaybackInfoAbi**) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryPlayAsync(AsyncBool**) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryPauseAsync(AsyncBool**) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryStopAsync(AsyncBool**) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryRecordAsync(AsyncBool**) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryFastForwardAsync(AsyncBool**) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryRewindAsync(AsyncBool**) = 0;
    virtual HRESULT STDMETHODCALLTYPE TrySkipNextAsync(AsyncBool**) = 0;
    virtual HRESULT STDMETHODCALLTYPE TrySkipPreviousAsync(AsyncBool**) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangeChannelUpAsync(AsyncBool**) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangeChannelDownAsync(AsyncBool**) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryTogglePlayPauseAsync(AsyncBool**) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangeAutoRepeatModeAsync(int32_t, AsyncBool**) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangePlaybackRateAsync(double, AsyncBool**) = 0;
    virtual HRESULT STDMETHODCALLTYPE TryChangeShuffleActiveAsync(boolean, AsyncBool**) = 0;
    // Takes the new position in ticks; WinSession::command fills it from seek_ticks(c.seconds).
    virtual HRESULT STDMETHODCALLTYPE TryChangePlaybackPositionAsync(int64_t, AsyncBool**) = 0;
};

// Only the two slots this code needs are declared; sessions() steps through GetAt by index rather
// than reading get_Size first.
struct ISessionListAbi : IInspectableAbi {
    virtual HRESULT STDMETHODCALLTYPE GetAt(uint32_t index, ISessionAbi** item) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Size(uint32_t* size) = 0;
};

struct IManagerAbi : IInspectableAbi {
    virtual HRESULT STDMETHODCALLTYPE GetCurrentSession(ISessionAbi**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSessions(ISessionListAbi**) = 0;
};

// Reached through activation_factory with the session manager's class name; RequestAsync yields
// the manager asynchronously.
struct IManagerStaticsAbi : IInspectableAbi {
    virtual HRESULT STDMETHODCALLTYPE RequestAsync(IAsyncOperationAbi<IManagerAbi*>**) = 0;
};

// OpenReadAsync gives a plain inspectable result, which open_thumbnail then queries for the
// random-access stream interface.
struct IStreamReferenceAbi : IInspectableAbi {
    virtual HRESULT STDMETHODCALLTYPE OpenReadAsync(IAsyncOperationAbi<IInspectableAbi*>**) = 0;
};

// Only the size is read from this interface; the bytes are read through a DataReader over the
// stream's input-stream interface.
struct IRandomAccessStreamAbi : IInspectableAbi {
    virtual HRESULT STDMETHODCALLTYPE get_Size(uint64_t*) = 0;
};

// Only LoadAsync and ReadBytes are called; LoadAsync must finish first, since ReadBytes reads from
// what has been loaded.
struct IDataReaderAbi : IInspectableAbi {
    virtual HRESULT STDMETHODCALLTYPE get_UnconsumedBufferLength(uint32_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UnicodeEncoding(int32_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_UnicodeEncoding(int32_t) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ByteOrder(int32_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_ByteOrder(int32_t) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_InputStreamOptions(uint32_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_InputStreamOptions(uint32_t) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadByte(uint8_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadBytes(uint32_t count, uint8_t* bytes) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadBuffer(uint32_t, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadBoolean(boolean*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadGuid(GUID*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadInt16(int16_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadInt32(int32_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadInt64(int64_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadUInt16(uint16_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadUInt32(uint32_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadUInt64(uint64_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadSingle(float*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadDouble(double*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadString(uint32_t, HStringHandle*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadDateTime(int64_t*) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadTimeSpan(TimeSpan*) = 0;
    virtual HRESULT STDMETHODCALLTYPE LoadAsync(uint32_t count, IAsyncOperationAbi<uint32_t>**) = 0;
};

// Creates a DataReader over the input stream it is given.
struct IDataReaderFactoryAbi : IInspectableAbi {
    virtual HRESULT STDMETHODCALLTYPE CreateDataReader(IInspectableAbi* input, IDataReaderAbi**) = 0;
};

}  // namespace broker_abi

namespace {

using namespace broker_abi;
using winrt::AsyncStatus;
using winrt::HString;
using winrt::to_iid;
namespace ids = winrt_ids;

// Compared with the result of RoGetActivationFactory to tell that the calling thread has not yet
// initialised the runtime.
constexpr HRESULT kNotInitialised = static_cast<HRESULT>(0x800401F0);  // CO_E_NOTINITIALIZED

// A shorthand for the COM smart pointer; put() hands out its slot as an out-parameter and attach()
// adopts a raw pointer an operation returned.
template <typename T>
using Ptr = win::ComPtr<T>;

// Starts an operation with `start`, waits for it and takes its result.
template <typename Result, typename Start>
bool run_async(Start&& start, const ids::Derived& done, Result* result) {
    // The operation comes back through op.put(); a call that succeeds but leaves it null becomes
    // E_POINTER, so the caller sees a failure rather than waiting on nothing.
    Ptr<IAsyncOperationAbi<Result>> op;
    HRESULT hr = start(op.put());
    if (SUCCEEDED(hr) && op) {
        // Blocks the calling thread until the operation ends or the time-out passes; GetResults is
        // only asked once the wait succeeded.
        hr = winrt::await_operation(op.get(), to_iid(done.id), winrt::kAwaitTimeoutMs);
        if (SUCCEEDED(hr)) hr = op->GetResults(result);
    } else if (SUCCEEDED(hr)) {
        hr = E_POINTER;
    }
    // Clears the thread's stored error information on every failure. `result` is meaningful only
    // when true is returned, and a pointer result may still be null, which callers check.
    if (FAILED(hr)) winrt::drop_error_info();
    return SUCCEEDED(hr);
}

// Takes the result of a getter that has already run: in read_string(p_->get_Title(s.put()), s) the
// argument is evaluated first, so `s` is filled before utf8() reads it.
std::optional<std::string> read_string(HRESULT hr, HString& s) {
    if (FAILED(hr)) {
        winrt::drop_error_info();
        return std::nullopt;
    }
    return s.utf8();
}

// Activation factory of a runtime class; initialises the runtime for the
// thread (multi-threaded) when activation says it is not initialised.
template <typename T>
Ptr<T> activation_factory(const wchar_t* class_name, const ids::Guid& iid) {
    const winrt::Combase* c = winrt::combase();
    // Without the runtime's library there is no factory and every request fails with null.
    if (c == nullptr) return nullptr;
    HString name(class_name);
    if (name.get() == nullptr) return nullptr;
    Ptr<T> factory;
    HRESULT hr = c->RoGetActivationFactory(name.get(), to_iid(iid), factory.put_void());
    // Only this one error triggers the fallback, and it is tried once: initialise the thread as
    // multi-threaded, mark it so that thread_ending later balances the call, then ask again.
    if (hr == kNotInitialised && SUCCEEDED(c->RoInitialize(winrt::kRoInitMultithreaded))) {
        WinrtMediaBroker::note_thread_initialised();
        hr = c->RoGetActivationFactory(name.get(), to_iid(iid), factory.put_void());
    }
    if (FAILED(hr)) {
        winrt::drop_error_info();
        return nullptr;
    }
    return factory;
}

// Holds the opened thumbnail stream; each read builds a fresh DataReader over it.
class WinArtStream final : public ArtStream {
public:
    explicit WinArtStream(Ptr<IRandomAccessStreamAbi> stream) : stream_(std::move(stream)) {}
    std::optional<uint64_t> size() override {
        uint64_t size = 0;
        if (FAILED(stream_->get_Size(&size))) {
            winrt::drop_error_info();
            return std::nullopt;
        }
        return size;
    }
    std::optional<std::vector<uint8_t>> read(uint32_t count) override {
        auto factory = activation_factory<IDataReaderFactoryAbi>(L"Windows.Storage.Streams.DataReader",
                                                                 ids::kDataReaderFactory);
        if (!factory) return std::nullopt;
        Ptr<IInspectableAbi> input;
        // The DataReader takes an input stream, so the random-access stream is queried for that
        // interface first.
        if (FAILED(stream_->QueryInterface(to_iid(ids::kInputStream), input.put_void()))) return std::nullopt;
        Ptr<IDataReaderAbi> reader;
        if (FAILED(factory->CreateDataReader(input.get(), reader.put())) || !reader) return std::nullopt;
        uint32_t loaded = 0;
        if (!run_async<uint32_t>([&](IAsyncOperationAbi<uint32_t>** op) { return reader->LoadAsync(count, op); },
                                 ids::kAsyncUInt32Done, &loaded))
            return std::nullopt;
        // A short load fails the whole read: asking for 5000 bytes when 3000 load gives nothing
        // rather than a partial buffer.
        if (loaded < count) return std::nullopt;
        std::vector<uint8_t> bytes(count);
        if (FAILED(reader->ReadBytes(count, bytes.data()))) {
            winrt::drop_error_info();
            return std::nullopt;
        }
        return bytes;
    }

private:
    Ptr<IRandomAccessStreamAbi> stream_;
};

class WinProperties final : public SessionProperties {
public:
    explicit WinProperties(Ptr<IMediaPropertiesAbi> p) : p_(std::move(p)) {}
    std::optional<std::string> title() override {
        HString s;
        return read_string(p_->get_Title(s.put()), s);
    }
    std::optional<std::string> album() override {
        HString s;
        return read_string(p_->get_AlbumTitle(s.put()), s);
    }
    std::optional<std::string> artist() override {
        HString s;
        return read_string(p_->get_Artist(s.put()), s);
    }
    std::unique_ptr<ArtStream> open_thumbnail() override {
        Ptr<IStreamReferenceAbi> reference;
        if (FAILED(p_->get_Thumbnail(reference.put())) || !reference) return nullptr;
        // Filled by GetResults as a raw pointer and adopted below, so the reference is released
        // when with_type goes out of scope.
        IInspectableAbi* opened = nullptr;
        if (!run_async<IInspectableAbi*>(
                [&](IAsyncOperationAbi<IInspectableAbi*>** op) { return reference->OpenReadAsync(op); },
                ids::kAsyncStreamDone, &opened) ||
            opened == nullptr)
            return nullptr;
        auto with_type = Ptr<IInspectableAbi>::attach(opened);
        Ptr<IRandomAccessStreamAbi> stream;
        // The inspectable result must also be a random-access stream; otherwise there is no
        // thumbnail.
        if (FAILED(with_type->QueryInterface(to_iid(ids::kRandomAccessStream), stream.put_void())) || !stream)
            return nullptr;
        return std::make_unique<WinArtStream>(std::move(stream));
    }

private:
    Ptr<IMediaPropertiesAbi> p_;
};

class WinSession final : public MediaSession {
public:
    explicit WinSession(Ptr<ISessionAbi> s) : s_(std::move(s)) {}
    std::optional<std::string> aumid() override {
        HString id;
        return read_string(s_->get_SourceAppUserModelId(id.put()), id);
    }
    std::optional<int> playback_status() override {
        Ptr<IPlaybackInfoAbi> info;
        int32_t status = 0;
        // The checks short-circuit, so get_PlaybackStatus is only called on a non-null info
        // object.
        if (FAILED(s_->GetPlaybackInfo(info.put())) || !info || FAILED(info->get_PlaybackStatus(&status))) {
            winrt::drop_error_info();
            return std::nullopt;
        }
        return int(status);
    }
    std::optional<Timeline> timeline() override {
        Ptr<ITimelineAbi> t;
        TimeSpan position{}, end{};
        int64_t updated = 0;
        if (FAILED(s_->GetTimelineProperties(t.put())) || !t || FAILED(t->get_Position(&position)) ||
            FAILED(t->get_EndTime(&end)) || FAILED(t->get_LastUpdatedTime(&updated))) {
            winrt::drop_error_info();
            return std::nullopt;
        }
        // The start time and seek range are not read; only these three values go into Timeline.
        return Timeline{position.ticks, end.ticks, updated};
    }
    std::unique_ptr<SessionProperties> properties() override {
        IMediaPropertiesAbi* props = nullptr;
        if (!run_async<IMediaPropertiesAbi*>(
                [&](IAsyncOperationAbi<IMediaPropertiesAbi*>** op) { return s_->TryGetMediaPropertiesAsync(op); },
                ids::kAsyncPropertiesDone, &props) ||
            props == nullptr)
            return nullptr;
        // Adopts the reference the operation returned, so the properties object releases it when
        // destroyed.
        return std::make_unique<WinProperties>(Ptr<IMediaPropertiesAbi>::attach(props));
    }
    bool command(const MediaCommand& c) override {
        boolean done = 0;
        // The result is whether the operation completed and gave a result; the boolean it gave
        // stays in `done` and is not part of the return value.
        return run_async<boolean>(
            [&](AsyncBool** op) {
                switch (c.kind) {
                    case MediaCommand::Kind::Previous:
                        return s_->TrySkipPreviousAsync(op);
                    case MediaCommand::Kind::PlayPause:
                        return s_->TryTogglePlayPauseAsync(op);
                    case MediaCommand::Kind::Next:
                        return s_->TrySkipNextAsync(op);
                    case MediaCommand::Kind::SeekTo:
                        return s_->TryChangePlaybackPositionAsync(seek_ticks(c.seconds), op);
                }
                // A kind outside the switch fails before any operation starts, which run_async
                // reports as false.
                return E_INVALIDARG;
            },
            ids::kAsyncBoolDone, &done);
    }

private:
    Ptr<ISessionAbi> s_;
};

class WinManager final : public MediaManager {
public:
    explicit WinManager(Ptr<IManagerAbi> m) : m_(std::move(m)) {}
    std::unique_ptr<MediaSession> current_session() override {
        Ptr<ISessionAbi> s;
        // Null means either a failed call or no current session; both map to a null pointer.
        if (FAILED(m_->GetCurrentSession(s.put())) || !s) {
            winrt::drop_error_info();
            return nullptr;
        }
        return std::make_unique<WinSession>(std::move(s));
    }
    std::optional<std::vector<std::unique_ptr<MediaSession>>> sessions() override {
        Ptr<ISessionListAbi> list;
        if (FAILED(m_->GetSessions(list.put())) || !list) {
            winrt::drop_error_info();
            return std::nullopt;
        }
        std::vector<std::unique_ptr<MediaSession>> out;
        // GetAt(0), GetAt(1), ... until a call fails or gives none.
        for (uint32_t i = 0;; ++i) {
            Ptr<ISessionAbi> s;
            if (FAILED(list->GetAt(i, s.put())) || !s) break;
            out.push_back(std::make_unique<WinSession>(std::move(s)));
        }
        // The call that ended the loop may have left error information on the thread, so it is
        // cleared even though the list is returned as a success.
        winrt::drop_error_info();
        return out;
    }

private:
    Ptr<IManagerAbi> m_;
};

// Per thread, and set only when activation_factory itself initialised the runtime, so a thread
// initialised elsewhere is never uninitialised here.
thread_local bool t_initialised = false;

}  // namespace

void WinrtMediaBroker::note_thread_initialised() { t_initialised = true; }

// The factory and the manager are fetched anew on each call; a failure at either step gives null.
std::unique_ptr<MediaManager> WinrtMediaBroker::request_manager() {
    auto statics = activation_factory<IManagerStaticsAbi>(
        L"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager", ids::kManagerStatics);
    if (!statics) return nullptr;
    IManagerAbi* manager = nullptr;
    if (!run_async<IManagerAbi*>([&](IAsyncOperationAbi<IManagerAbi*>** op) { return statics->RequestAsync(op); },
                                 ids::kAsyncManagerDone, &manager) ||
        manager == nullptr)
        return nullptr;
    return std::make_unique<WinManager>(Ptr<IManagerAbi>::attach(manager));
}

int64_t WinrtMediaBroker::utc_now_ticks() {
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    // FILETIME splits the 100-nanosecond count since 1601 into two 32-bit halves; high 1 and low 0
    // give 4294967296.
    return static_cast<int64_t>((uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime);
}

void WinrtMediaBroker::thread_ending() {
    // The flag is cleared before RoUninitialize, so a second call on the same thread does nothing
    // and the runtime is uninitialised at most once for each initialisation made here.
    if (!t_initialised) return;
    t_initialised = false;
    if (const winrt::Combase* c = winrt::combase()) c->RoUninitialize();
}

// Each call creates a new broker; the per-thread initialisation state is shared by all of them
// through the thread-local flag.
std::shared_ptr<MediaBroker> make_winrt_media_broker() { return std::make_shared<WinrtMediaBroker>(); }

}  // namespace halvane::media
