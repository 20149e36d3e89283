#include "platform/backends/mpv/MpvVideoPlayback.h"

#include <malloc.h>

#include <charconv>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/backends/mpv/MpvLibrary.h"
#include "platform/services/Log.h"

namespace backends {

using services::VideoEvent;
using services::VideoEventKind;

namespace {

// Only the opened file is played: nothing beside it or referenced by it is loaded, no
// user configuration, scripts or network helpers, no window of mpv's own.
const char* const kFixedOptions[][2] = {
    {"config", "no"},
    {"terminal", "no"},
    {"idle", "yes"},
    {"vo", "libmpv"},
    {"hwdec", "no"},
    {"keep-open", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"osc", "no"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"autoload-files", "no"},
    {"ordered-chapters", "no"},
    {"load-unsafe-playlists", "no"},
    // A downloaded file that is really a playlist must not lead mpv to other files or URLs.
    {"access-references", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"osd-level", "0"},
    // mpv's software renderer aborts on a picture it rotates by 90 or 270 degrees; a filter
    // set in the on_preloaded hook turns the frames upright before they reach it instead.
    {"video-rotate", "no"},
    // By default mpv runs a decoder thread per core and one more, each with its own frames,
    // and as many threads again converting pictures: 40 MB more than a 1080p file needs to
    // play without a dropped frame.
    {"vd-lavc-threads", "4"},
    {"zimg-threads", "2"},
    // Left to itself the demuxer queues most of a high-bitrate file ahead of the decoder
    // (25 MB more for a 30 s 720p clip at 7.5 Mbit/s) and keeps what was played for seeking
    // back; a local file is read again quickly, so a few seconds ahead is enough.
    {"demuxer-max-bytes", "8MiB"},
    {"demuxer-max-back-bytes", "0"},
};

// The filter that turns a stream stored at `rotation` degrees (clockwise, as the container
// says it is to be shown) upright; empty for none.
const char* UprightFilter(int64_t rotation) {
    switch (((rotation % 360) + 360) % 360) {
        case 90:
            return "lavfi-transpose=clock";
        case 180:
            return "lavfi-hflip,lavfi-vflip";
        case 270:
            return "lavfi-transpose=cclock";
        default:
            return "";
    }
}

// mpv's name of a byte layout.
const char* MpvFormat(services::PixelLayout layout) {
    switch (layout) {
        case services::PixelLayout::BGRX:
            return "bgr0";
        case services::PixelLayout::XRGB:
            return "0rgb";
        case services::PixelLayout::XBGR:
            return "0bgr";
        case services::PixelLayout::RGBX:
            break;
    }
    return "rgb0";
}

// Whether an error ending a file says the file itself cannot be read as a video: no
// demuxer takes it, or it holds nothing that decodes. mpv reports an output that failed
// (no sound device) with its own codes, and then plays on without that output.
bool FileUnreadable(int error) {
    return error == MPV_ERROR_LOADING_FAILED || error == MPV_ERROR_UNKNOWN_FORMAT ||
           error == MPV_ERROR_NOTHING_TO_PLAY || error == MPV_ERROR_UNSUPPORTED;
}

bool OutputFailed(int error) {
    return error == MPV_ERROR_AO_INIT_FAILED || error == MPV_ERROR_VO_INIT_FAILED;
}

// Reply ids of the observed properties.
enum Observed : uint64_t { TIME_POS = 1, DURATION, WIDTH, HEIGHT };
// Reply id of an asynchronous stop.
constexpr uint64_t STOP_REPLY = 100;

}  // namespace

services::ErrorOr<std::unique_ptr<MpvVideoPlayback>> MpvVideoPlayback::Create(const MpvSettings& settings) {
    // mpv parses numbers with the C library and refuses to start under another numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    const MpvLibrary* api = OpenMpvLibrary();
    if (!api) return services::Fail("cannot start mpv: libmpv is not available");
    mpv_handle* mpv = api->create();
    if (!mpv) return services::Fail("cannot start mpv: no core could be created");
    std::unique_ptr<MpvVideoPlayback> playback(new MpvVideoPlayback(*api, mpv, settings.wake));
    for (const auto& option : kFixedOptions) api->set_option_string(mpv, option[0], option[1]);
    api->set_option_string(mpv, "ao", settings.audioOutput.c_str());
    if (const int error = api->initialize(mpv); error < 0)
        return services::Fail(std::string("cannot start mpv: ") + api->error_string(error));
    if (auto rendering = playback->CreateRenderContext(); !rendering)
        return services::Fail(rendering.error());
    // Every opened file stops here once its tracks are known, so that the upright filter
    // is in place before the first frame is decoded.
    api->hook_add(mpv, 0, "on_preloaded", 0);
    playback->ObserveProperties();
    api->set_wakeup_callback(mpv, &MpvVideoPlayback::OnWakeup, playback.get());
    return playback;
}

MpvVideoPlayback::MpvVideoPlayback(const MpvLibrary& api, mpv_handle* mpv, std::function<void()> wake)
    : _api(&api), _mpv(mpv), _wake(std::move(wake)) {}

void MpvVideoPlayback::ObserveProperties() {
    _api->observe_property(_mpv, TIME_POS, "time-pos", MPV_FORMAT_DOUBLE);
    _api->observe_property(_mpv, DURATION, "duration", MPV_FORMAT_DOUBLE);
    _api->observe_property(_mpv, WIDTH, "dwidth", MPV_FORMAT_INT64);
    _api->observe_property(_mpv, HEIGHT, "dheight", MPV_FORMAT_INT64);
}

MpvVideoPlayback::~MpvVideoPlayback() {
    // The render context must go before the core it belongs to.
    if (_render) _api->render_context_free(_render);
    _api->set_wakeup_callback(_mpv, nullptr, nullptr);
    _api->terminate_destroy(_mpv);
}

services::ErrorOr<> MpvVideoPlayback::CreateRenderContext() {
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (const int error = _api->render_context_create(&_render, _mpv, params); error < 0) {
        _render = nullptr;
        return services::Fail(std::string("cannot start mpv's software renderer: ") +
                              _api->error_string(error));
    }
    _api->render_context_set_update_callback(_render, &MpvVideoPlayback::OnRenderUpdate, this);
    return {};
}

void MpvVideoPlayback::OnWakeup(void* self) {
    auto* playback = static_cast<MpvVideoPlayback*>(self);
    playback->_wakeup.store(true, std::memory_order_release);
    if (playback->_wake) playback->_wake();
}

void MpvVideoPlayback::OnRenderUpdate(void* self) {
    auto* playback = static_cast<MpvVideoPlayback*>(self);
    playback->_renderUpdate.store(true, std::memory_order_release);
    if (playback->_wake) playback->_wake();
}

bool MpvVideoPlayback::Open(const std::string& absolutePath, bool autoPlay) {
    // A relative name could be taken for a URL or a protocol; only local files are played.
    if (absolutePath.empty() || !std::filesystem::path(absolutePath).is_absolute()) {
        _events.push_back({VideoEventKind::Error, MPV_ERROR_LOADING_FAILED, "not an absolute path"});
        return false;
    }
    SetPaused(!autoPlay);
    Forget();
    _startedSent = false;
    _firstFrameSent = false;
    _size = {};
    _entryId = -1;
    if (_stopsPending > 0) {
        _waitingPath = absolutePath;
        return true;
    }
    return Load(absolutePath);
}

bool MpvVideoPlayback::Load(const std::string& absolutePath) {
    const char* command[] = {"loadfile", absolutePath.c_str(), "replace", nullptr};
    mpv_node result{};
    if (_api->command_ret(_mpv, command, &result) < 0) {
        _entryId = -1;
        _events.push_back(
            {VideoEventKind::Error, MPV_ERROR_LOADING_FAILED, _api->error_string(MPV_ERROR_LOADING_FAILED)});
        return false;
    }
    _entryId = -1;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            if (std::string_view(result.u.list->keys[i]) == "playlist_entry_id" &&
                result.u.list->values[i].format == MPV_FORMAT_INT64) {
                _entryId = result.u.list->values[i].u.int64;
            }
        }
    }
    _api->free_node_contents(&result);
    return true;
}

void MpvVideoPlayback::SetPaused(bool paused) {
    _paused = paused;
    _pauseWaiting = _stopsPending > 0;
    if (_pauseWaiting) return;
    int flag = paused ? 1 : 0;
    _api->set_property(_mpv, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvVideoPlayback::Play() {
    SetPaused(false);
    if (_loaded && !_startedSent) {
        _startedSent = true;
        _events.push_back({VideoEventKind::Started, 0});
    }
}

void MpvVideoPlayback::Pause() { SetPaused(true); }

void MpvVideoPlayback::Stop() {
    // What the stopped file still reports is dropped by its entry id.
    const char* command[] = {"stop", nullptr};
    if (_api->command_async(_mpv, STOP_REPLY, command) >= 0) ++_stopsPending;
    _entryId = -1;
    _waitingPath.clear();
    Forget();
}

void MpvVideoPlayback::StopsDone() {
    if (std::exchange(_pauseWaiting, false)) SetPaused(_paused);
    if (!_waitingPath.empty()) Load(std::exchange(_waitingPath, {}));
}

// What belonged to the file that was open.
void MpvVideoPlayback::Forget() {
    _entryStarted = false;
    _loaded = false;
    _framePending = false;
    _rendered = false;
    _time = 0;
    _duration = 0;
}

bool MpvVideoPlayback::IsPlaying() const { return _loaded && !_paused; }

void MpvVideoPlayback::Seek(double seconds) {
    if (!_loaded) return;
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text - 1, seconds < 0 ? 0.0 : seconds);
    if (ec != std::errc()) return;
    *end = '\0';
    const char* command[] = {"seek", text, "absolute", nullptr};
    _api->command(_mpv, command);
}

double MpvVideoPlayback::CurrentTime() const { return _loaded ? _time : 0; }

int64_t MpvVideoPlayback::VideoRotation() const {
    int64_t count = 0;
    _api->get_property(_mpv, "track-list/count", MPV_FORMAT_INT64, &count);
    for (int64_t i = 0; i < count; ++i) {
        const std::string track = "track-list/" + std::to_string(i) + "/";
        char* type = _api->get_property_string(_mpv, (track + "type").c_str());
        const bool video = type && std::string_view(type) == "video";
        _api->free(type);
        if (!video) continue;
        // The first video track is the one played: no other is ever selected.
        int64_t rotation = 0;
        _api->get_property(_mpv, (track + "demux-rotation").c_str(), MPV_FORMAT_INT64, &rotation);
        return rotation;
    }
    return 0;
}

double MpvVideoPlayback::Duration() const { return _loaded ? _duration : 0; }

std::vector<VideoEvent> MpvVideoPlayback::PollEvents() {
    if (_wakeup.exchange(false, std::memory_order_acquire)) {
        for (;;) {
            mpv_event* event = _api->wait_event(_mpv, 0);
            if (event->event_id == MPV_EVENT_NONE) break;
            HandleEvent(*event);
        }
    }
    return std::exchange(_events, {});
}

void MpvVideoPlayback::HandleEvent(const mpv_event& event) {
    switch (event.event_id) {
        case MPV_EVENT_COMMAND_REPLY:
            if (event.reply_userdata == STOP_REPLY && --_stopsPending == 0) StopsDone();
            break;
        case MPV_EVENT_START_FILE: {
            auto* start = static_cast<const mpv_event_start_file*>(event.data);
            _entryStarted = _entryId >= 0 && start->playlist_entry_id == _entryId;
            break;
        }
        case MPV_EVENT_FILE_LOADED: {
            if (!_entryStarted || _loaded) break;
            _loaded = true;
            _events.push_back({VideoEventKind::ReadyToPlay, 0});
            if (!_paused) {
                _startedSent = true;
                _events.push_back({VideoEventKind::Started, 0});
            }
            break;
        }
        case MPV_EVENT_HOOK: {
            // mpv waits in this hook, before any decoder exists, until it is continued.
            auto* hook = static_cast<const mpv_event_hook*>(event.data);
            _api->set_property_string(_mpv, "vf", UprightFilter(VideoRotation()));
            _api->hook_continue(_mpv, hook->id);
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE:
            HandlePropertyChange(event);
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            if (_loaded && !_firstFrameSent) {
                _firstFrameSent = true;
                _events.push_back({VideoEventKind::FirstFrameReady, 0});
            }
            break;
        case MPV_EVENT_END_FILE: {
            // By now the file's demuxer, decoders and frames are gone, freed on mpv's threads
            // into heaps that keep free pages: they are handed back, or each video of a long
            // watch would leave a little more of the process resident.
            malloc_trim(0);
            auto* end = static_cast<const mpv_event_end_file*>(event.data);
            if (_entryId < 0 || end->playlist_entry_id != _entryId) break;
            _entryId = -1;
            // Without a picture an output failure ended the file at once; it stays a failure,
            // though not the file's, so that autoplay cannot race through such files.
            const bool pictureShown = _firstFrameSent && _size.width > 0;
            Forget();
            if (end->reason == MPV_END_FILE_REASON_EOF) {
                _events.push_back({VideoEventKind::FinishedPlaying, 0, {}});
            } else if (end->reason == MPV_END_FILE_REASON_ERROR && OutputFailed(end->error) && pictureShown) {
                // Played to its end without sound: an ordinary end.
                services::Log::Info(std::string("Played without sound: ") + _api->error_string(end->error));
                _events.push_back({VideoEventKind::FinishedPlaying, 0, {}});
            } else if (end->reason == MPV_END_FILE_REASON_ERROR) {
                _events.push_back({VideoEventKind::Error, end->error, _api->error_string(end->error),
                                   FileUnreadable(end->error)});
            }
            break;
        }
        default:
            break;
    }
}

void MpvVideoPlayback::HandlePropertyChange(const mpv_event& event) {
    // Changes queued before the opened file started belong to the one it replaced.
    if (!_entryStarted) return;
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    // A property without a value (the file closing) leaves the last one: the picture's
    // size stays when the video output goes away at the end of the file.
    if (!property || !property->data || property->format == MPV_FORMAT_NONE) return;
    switch (event.reply_userdata) {
        case TIME_POS:
            _time = *static_cast<const double*>(property->data);
            break;
        case DURATION:
            _duration = *static_cast<const double*>(property->data);
            break;
        case WIDTH:
            if (const int64_t width = *static_cast<const int64_t*>(property->data); width > 0)
                _size.width = static_cast<int>(width);
            break;
        case HEIGHT:
            if (const int64_t height = *static_cast<const int64_t*>(property->data); height > 0)
                _size.height = static_cast<int>(height);
            break;
        default:
            break;
    }
}

services::VideoSize MpvVideoPlayback::FrameSize() const { return _size; }

bool MpvVideoPlayback::HasNewFrame() {
    // mpv asks for an update call after each of its render-update callbacks.
    if (_renderUpdate.exchange(false, std::memory_order_acquire) &&
        (_api->render_context_update(_render) & MPV_RENDER_UPDATE_FRAME)) {
        _framePending = true;
    }
    return _framePending;
}

bool MpvVideoPlayback::RenderFrame(uint8_t* pixels, int width, int height, size_t stride,
                                   services::PixelLayout layout) {
    if (!HasNewFrame()) return false;
    _framePending = false;
    return Render(pixels, width, height, stride, layout);
}

bool MpvVideoPlayback::RedrawFrame(uint8_t* pixels, int width, int height, size_t stride,
                                   services::PixelLayout layout) {
    return _rendered && Render(pixels, width, height, stride, layout);
}

bool MpvVideoPlayback::Render(uint8_t* pixels, int width, int height, size_t stride,
                              services::PixelLayout layout) {
    if (!pixels || width <= 0 || height <= 0) return false;
    int size[2] = {width, height};
    char format[5];
    std::memcpy(format, MpvFormat(layout), sizeof format);
    // The frame is due when mpv reports it; waiting for its display time would hold the
    // main thread, and every other frame with it, to the video's rate.
    int blockForTargetTime = 0;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, pixels},
                                 {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    const bool drawn = _api->render_context_render(_render, params) >= 0;
    _rendered = _rendered || drawn;
    return drawn;
}

}  // namespace backends
