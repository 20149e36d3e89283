/*
 * Puts off creating the real player until a file is opened and its libraries are ready, then
 * passes calls through to it. Open either starts the player or parks the path in _waiting for
 * PollEvents to open later, so the caller must keep polling. Errors that arise with no player to
 * report them go to _failures and come out of PollEvents ahead of the player's own events. Queries
 * answer false, zero or empty while _player is null.
 */
#include "app/LazyVideoPlayback.h"

#include <filesystem>
#include <optional>
#include <utility>

namespace app {

namespace {

constexpr int NO_PLAYER = -1;

class LazyVideoPlayback final : public services::IVideoPlayback {
public:
    explicit LazyVideoPlayback(services::IVideoPlaybackFactory& players) : _players(players) {}

    bool Open(const std::string& absolutePath, bool autoPlay) override {
        // Once an attempt to create the player has failed, _tried skips this block, and each
        // further Open queues the error below.
        if (!_player && !_tried) {
            _players.Prepare();
            if (!_players.Ready()) {
                // With no player yet to judge the path, a relative one is refused here, so that
                // the caller learns of it now and not at a later poll.
                if (!std::filesystem::path(absolutePath).is_absolute()) {
                    _failures.push_back({services::VideoEventKind::Error, NO_PLAYER, "not an absolute path"});
                    return false;
                }
                // A second Open before the libraries are ready replaces the first, so just the
                // latest file is opened.
                _waiting = Waiting{absolutePath, autoPlay};
                return true;
            }
            StartPlayer();
        }
        if (!_player) {
            _failures.push_back(
                {services::VideoEventKind::Error, NO_PLAYER, "no video player could be started"});
            return false;
        }
        return _player->Open(absolutePath, autoPlay);
    }
    void Play() override {
        if (_waiting) _waiting->autoPlay = true;
        if (_player) _player->Play();
    }
    void Pause() override {
        if (_waiting) _waiting->autoPlay = false;
        if (_player) _player->Pause();
    }
    void Stop() override {
        // Forgets the parked file, which would otherwise start on a later poll although the caller
        // had stopped it.
        _waiting.reset();
        if (_player) _player->Stop();
    }
    bool IsPlaying() const override { return _player && _player->IsPlaying(); }
    void Seek(double seconds) override {
        if (_player) _player->Seek(seconds);
    }
    double CurrentTime() const override { return _player ? _player->CurrentTime() : 0; }
    double Duration() const override { return _player ? _player->Duration() : 0; }
    std::vector<services::VideoEvent> PollEvents() override {
        if (_waiting && _players.Ready()) {
            // Emptied before the player starts, so the next poll does not open the same file
            // again.
            const Waiting waiting = *std::exchange(_waiting, std::nullopt);
            StartPlayer();
            if (_player)
                _player->Open(waiting.path, waiting.autoPlay);
            else
                _failures.push_back(
                    {services::VideoEventKind::Error, NO_PLAYER, "no video player could be started"});
        }
        std::vector<services::VideoEvent> events = std::exchange(_failures, {});
        if (_player)
            for (services::VideoEvent& event : _player->PollEvents()) events.push_back(std::move(event));
        return events;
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
    // A file opened before the player's libraries were loaded: it opens once they are,
    // playing or paused as the last Play or Pause left it.
    struct Waiting {
        std::string path;
        bool autoPlay = false;
    };

    void StartPlayer() {
        // Set before the result is known, so a null from Create counts as tried too.
        _tried = true;
        _player = _players.Create();
    }

    services::IVideoPlaybackFactory& _players;
    std::unique_ptr<services::IVideoPlayback> _player;
    bool _tried = false;  // a player that failed to start is not tried again
    std::optional<Waiting> _waiting;
    std::vector<services::VideoEvent> _failures;
};

}  // namespace

std::unique_ptr<services::IVideoPlayback> LazyVideoPlaybackFactory::Create() {
    return std::make_unique<LazyVideoPlayback>(_players);
}

}  // namespace app
