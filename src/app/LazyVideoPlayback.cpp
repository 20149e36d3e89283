/*
 * Wraps a playback that is created by the first Open and passes every later call on to it. Until
 * then each call has a neutral answer of its own, so callers need no check for a missing player.
 * If creation fails, each Open queues an Error event, which PollEvents hands out. The wrapped
 * factory is held by reference and is used only inside Open.
 */
#include "app/LazyVideoPlayback.h"

#include <utility>

namespace app {

namespace {

constexpr int NO_PLAYER = -1;

class LazyVideoPlayback final : public services::IVideoPlayback {
public:
    explicit LazyVideoPlayback(services::IVideoPlaybackFactory& players) : _players(players) {}

    bool Open(const std::string& absolutePath, bool autoPlay) override {
        // The exchange marks the attempt before Create runs and yields the old value, so Create is
        // called at most once for each playback. A second Open after a failure goes straight to
        // the error below, while a second Open after a success reuses the player.
        if (!_player && !std::exchange(_tried, true)) _player = _players.Create();
        if (!_player) {
            _failures.push_back(
                {services::VideoEventKind::Error, NO_PLAYER, "no video player could be started"});
            return false;
        }
        return _player->Open(absolutePath, autoPlay);
    }
    void Play() override {
        if (_player) _player->Play();
    }
    void Pause() override {
        if (_player) _player->Pause();
    }
    void Stop() override {
        if (_player) _player->Stop();
    }
    bool IsPlaying() const override { return _player && _player->IsPlaying(); }
    void Seek(double seconds) override {
        if (_player) _player->Seek(seconds);
    }
    double CurrentTime() const override { return _player ? _player->CurrentTime() : 0; }
    double Duration() const override { return _player ? _player->Duration() : 0; }
    std::vector<services::VideoEvent> PollEvents() override {
        // The exchange empties the list, so a failure is reported once. Queued failures cannot be
        // lost behind a player: they arise only when the single attempt failed, and then no player
        // ever exists.
        if (!_player) return std::exchange(_failures, {});
        return _player->PollEvents();
    }
    services::VideoSize FrameSize() const override {
        return _player ? _player->FrameSize() : services::VideoSize{};
    }
    bool HasNewFrame() override { return _player && _player->HasNewFrame(); }
    bool RenderFrame(uint8_t* pixels, int width, int height, size_t stride,
                     services::PixelLayout layout) override {
        return _player && _player->RenderFrame(pixels, width, height, stride, layout);
    }
    bool RedrawFrame(uint8_t* pixels, int width, int height, size_t stride,
                     services::PixelLayout layout) override {
        return _player && _player->RedrawFrame(pixels, width, height, stride, layout);
    }

private:
    services::IVideoPlaybackFactory& _players;
    std::unique_ptr<services::IVideoPlayback> _player;
    bool _tried = false;  // a player that failed to start is not tried again
    std::vector<services::VideoEvent> _failures;
};

}  // namespace

std::unique_ptr<services::IVideoPlayback> LazyVideoPlaybackFactory::Create() {
    return std::make_unique<LazyVideoPlayback>(_players);
}

}  // namespace app
