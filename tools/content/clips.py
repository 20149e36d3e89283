"""ffmpeg command line for one rhyme video: an animated gradient, a swaying motif,
bouncing balls and the words of the line being sung. The rhyme's name is left out: the
app shows it translated, and a picture cannot be."""

from draw import COMIC_BOLD

WIDTH, HEIGHT, FPS = 640, 360, 24
BALL_COLORS = ("#FF5252", "#FFEB3B", "#69F0AE", "#40C4FF", "#FF80AB")

CODECS = {
    ".webm": ["-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1",
              "-b:v", "700k", "-c:a", "libopus", "-b:a", "64k"],
    ".mp4": ["-c:v", "libx264", "-preset", "veryfast", "-crf", "24", "-c:a", "aac", "-b:a", "96k",
             "-movflags", "+faststart"],
}


def _hex(color):
    return "0x" + color.lstrip("#")


def font_size(text):
    # Comic Neue Bold runs at about half an em per character; keep a margin of 40 px.
    return max(24, min(46, int((WIDTH - 40) / (0.52 * max(len(text), 1)))))


def command(rhyme, motif_png, ball_pngs, audio, line_files, timings, duration, out, ext):
    """`line_files[i]` holds the words of line i, sung from timings[i][0] to timings[i][1]."""
    c0, c1 = rhyme["colors"]
    inputs = ["-f", "lavfi", "-i",
              f"gradients=s={WIDTH}x{HEIGHT}:r={FPS}:d={duration:.2f}:c0={_hex(c0)}:c1={_hex(c1)}"
              f":c2={_hex(c0)}:nb_colors=3:speed=0.02:seed=7",
              "-loop", "1", "-framerate", str(FPS), "-i", motif_png]
    for ball in ball_pngs:
        inputs += ["-loop", "1", "-framerate", str(FPS), "-i", ball]
    inputs += ["-i", audio]
    audio_index = 2 + len(ball_pngs)

    # Balls bounce in a band behind the motif, which sways above the words.
    graph, last = [], "0:v"
    for i in range(len(ball_pngs)):
        x = 24 + i * (WIDTH - 90) // max(len(ball_pngs) - 1, 1)
        graph.append(f"[{i + 2}:v]scale=56:56[b{i}]")
        graph.append(f"[{last}][b{i}]overlay=x={x}:y='H-128-abs(sin(t*2.8+{i * 1.3:.1f}))*70'"
                     f":shortest=1[v{i}]")
        last = f"v{i}"
    graph += [f"[1:v]scale=170:170,format=rgba,rotate=a='0.22*sin(2.2*t)':c=none:ow=210:oh=210[m]",
              f"[{last}][m]overlay=x='(W-w)/2+170*sin(t*0.8)':y='46+22*abs(sin(t*2.6))':shortest=1[vm]"]
    last = "vm"
    text = []
    for (start, end), line_file in zip(timings, line_files):
        with open(line_file, encoding="utf-8") as f:
            size = font_size(f.read())
        text.append(f"fontfile={COMIC_BOLD}:textfile={line_file}:fontsize={size}:fontcolor=0xFFEB3B"
                    f":borderw=5:bordercolor=0x3B1F5C:box=1:boxcolor=0xFFFFFF@0.25:boxborderw=14"
                    f":x=(w-text_w)/2:y=h-text_h-26:enable='between(t,{start:.2f},{end:.2f})'")
    graph.append(f"[{last}]" + ",".join("drawtext=" + t for t in text) + ",format=yuv420p[out]")

    return ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", *inputs,
            "-filter_complex", ";".join(graph), "-map", "[out]", "-map", f"{audio_index}:a",
            "-t", f"{duration:.2f}", "-r", str(FPS), *CODECS[ext], out]
