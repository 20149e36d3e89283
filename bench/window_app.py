"""The app and mpv run in real time in an Xvfb window, for the playing and long-watch benches.

The app is started on a data folder with generated clips already cached as the rhymes'
videos and is tapped through the X server (XTest), so that it plays on its own clock as a
user's would; a scripted run would run its frames without pause. The video's sound goes to
ALSA's null device for the app and for mpv alike; the app's own sound (music and effects) to
SDL's dummy output, since ALSA's null device never blocks and SDL's mixing thread would spin
on it, which no real device lets it do.
"""
import contextlib, ctypes, json, os, shutil, subprocess, tempfile, time

BUTTON = "Canvas/Grid/Content/MediaButton[0]"
SIZE = (1280, 720)


def make_clip(path, seconds, frequency=440, pattern="testsrc"):
    """A 720p30 H.264 + AAC clip, the kind the catalogue serves."""
    subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                    f"{pattern}=size={SIZE[0]}x{SIZE[1]}:rate=30:duration={seconds}", "-f", "lavfi", "-i",
                    f"sine=frequency={frequency}:duration={seconds}", "-c:v", "libx264", "-preset", "ultrafast",
                    "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path], check=True)


@contextlib.contextmanager
def xvfb():
    """An X server of its own with a 1280x720 screen; yields its display name."""
    display = f":{200 + os.getpid() % 500}"
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", f"{SIZE[0]}x{SIZE[1]}x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    try:
        yield display
    finally:
        server.terminate()
        server.wait()


def null_sound(work):
    """Environment that sends ALSA's default device to nothing."""
    config = os.path.join(work, "asound.conf")
    with open(config, "w") as out:
        out.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
    return {"ALSA_CONFIG_PATH": config}


def app_sound(work):
    """The app's environment for null_sound()."""
    return dict(null_sound(work), SDL_AUDIODRIVER="dummy")


def bundle_catalogue(rhymes):
    path = os.path.join(os.path.dirname(rhymes), "bundle", "thumbnaildata.json")
    return json.load(open(path))["mediaButtonInfo"]


def data_folder(rhymes, work, clips):
    """A fresh data folder with clips[i] cached as the video of the catalogue's rhyme i."""
    folder = os.path.join(work, "data")
    shutil.rmtree(folder, ignore_errors=True)
    for info, clip in zip(bundle_catalogue(rhymes), clips):
        name = info["fileDownloadName"]
        os.makedirs(os.path.join(folder, "PlayLocalFolder", name))
        shutil.copy(clip, os.path.join(folder, "PlayLocalFolder", name, name + ".mp4"))
    return folder


def button_centre(rhymes, display, work, env):
    """Where the first rhyme's button is in the window, asked of a scripted run."""
    folder = tempfile.mkdtemp(dir=work)
    script = f"waitfor active {BUTTON} 30\nwait 2\ndump {BUTTON}\nquit\n"
    out = subprocess.run([rhymes, "--data-dir", folder, "--script", "-"], input=script, capture_output=True,
                         text=True, env=dict(os.environ, DISPLAY=display, **env), timeout=120).stdout
    shutil.rmtree(folder, ignore_errors=True)
    for line in out.splitlines():
        answer = json.loads(line)
        if answer.get("cmd") == "dump" and answer.get("ok"):
            rect = answer["tree"]["rect"]
            return int(rect["x"] + rect["width"] / 2), int(rect["y"] + rect["height"] / 2)
    raise RuntimeError("the first rhyme's button was not found")


def click(display, x, y):
    """A left click at (x, y) of the screen, through XTest."""
    x11, xtst = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError(f"cannot open the display {display}")
    connection = ctypes.c_void_p(connection)
    xtst.XTestFakeMotionEvent(connection, -1, x, y, 0)
    x11.XFlush(connection)
    for down in (1, 0):
        xtst.XTestFakeButtonEvent(connection, 1, down, 0)
        x11.XFlush(connection)
        time.sleep(0.1)
    x11.XCloseDisplay(connection)


class Sample:
    """Resident MB, threads, open descriptors and CPU seconds of a process, read from /proc."""

    def __init__(self, pid):
        status = {}
        for line in open(f"/proc/{pid}/status"):
            key, _, value = line.partition(":")
            status[key] = value.split()
        self.rss = int(status["VmRSS"][0]) / 1024
        self.threads = int(status["Threads"][0])
        self.fds = len(os.listdir(f"/proc/{pid}/fd"))
        fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
        self.cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def sample(pid):
    try:
        return Sample(pid)
    except (OSError, KeyError, IndexError):
        return None


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def start_app(rhymes, folder, display, env):
    return subprocess.Popen([rhymes, "--data-dir", folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            env=dict(os.environ, DISPLAY=display, **env))


def start_mpv(clip, display, env, vo="x11"):
    command = ["mpv", "--no-config", f"--vo={vo}", "--ao=alsa", f"--geometry={SIZE[0]}x{SIZE[1]}", clip]
    if vo == "gpu":
        # mpv refuses Mesa's software GL unless told to take it.
        command[1:1] = ["--gpu-sw", "--gpu-context=x11egl"]
    return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            env=dict(os.environ, DISPLAY=display, **env))
