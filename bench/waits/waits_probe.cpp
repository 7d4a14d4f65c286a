// The harness's eyes and hands on the X server: it sends real input through the XTEST
// extension (the application receives it as from a keyboard and mouse), watches every top-level
// window's damage (what the application draws reaches the server as damage), and pings the
// application's window with _NET_WM_PING, as a window manager does to tell a window that does
// not answer: the longest round trip is the longest time the window did not answer. Qt answers
// the ping from its event loop (the reply goes to the root window, which the probe watches).
// One command per line on stdin, one JSON line per command on stdout:
//   measure <quiet_ms> <timeout_ms> [besides <thread name>] [until <title part>] [ink <title part> <x> <y> <width> <height>] <action>
//      action: key <spec>                  e.g. key ctrl+g, key a, key BackSpace
//              click <title part> <x> <y>  left button at a place in the window of that title
//              spawn <program> <args...>   start a program; its memory is read from then on
//              signal <number>             send the signal to the spawned program
//              watch                       send nothing: time what the program does meanwhile
//      The result is drawn when no window has been damaged and the program has not been busy
//      (30% of a core over 100 ms) for quiet_ms (a blinking text cursor does not count);
//      drawn_ms is the last damage before that quiet, done_ms the later of it and the last
//      busy moment; ink_ms the first damage after which the place given in that window holds
//      text (a dark pixel), such as a list's first row. unanswered_ms is the longest ping
//      round trip meanwhile (pings every 5 ms, one at a time, to a window of the program's, told
//      by its _NET_WM_PID; none before its first window, and then pings is 0). exited_ms is when
//      the program was seen gone (-1: it still runs). Memory in MB: resident before, peak while
//      measuring (the kernel's high-water mark, reset at the action), resident after.
//      first_drawn_ms: each window opened meanwhile, by title, and when it was first drawn.
//      besides: the work of the program's threads of that name (a copy of the business the
//      window does not wait for) does not count as busy, so the wait ends when the rest is quiet.
//      until: the wait does not end before a window whose title holds that part was drawn (a
//      window slowed to a third may take longer to come than the quiet lasts).
//   shot <file.png>                        the whole screen as a picture
//   differs <a.png> <b.png>                how many pixels two pictures of the same size differ
//                                          in (-1 when one cannot be read or the sizes differ)
// WAITS_DEBUG=1 prints every damage, every round trip over 50 ms, and the threads that worked
// in each sample that counts as work more than 100 ms after the last damage, to stderr.
#include <QImage>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <poll.h>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t0, Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t - t0).count();
}

Display* display = nullptr;
Window root = 0;
int damageEvent = 0;
int damageError = 0;
Atom wmProtocols = 0;
Atom netWmPing = 0;
Atom netWmPid = 0;
Atom netWmName = 0;
Atom utf8String = 0;
pid_t pid = 0;
const bool debug = std::getenv("WAITS_DEBUG") != nullptr;
std::set<Window> watched;  // their damage objects go with them

std::string Title(Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, w, netWmName, 0, 1024, False, utf8String, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(display, w, &name) && name) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

bool Mapped(Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable;
}

void Watch(Window w) {
  if (watched.insert(w).second) XDamageCreate(display, w, XDamageReportRawRectangles);
}

// Every mapped top-level window, watched for damage.
std::vector<Window> TopLevels() {
  Window r = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  std::vector<Window> out;
  if (XQueryTree(display, root, &r, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n; ++i) {
      if (Mapped(children[i])) out.push_back(children[i]);
    }
    XFree(children);
  }
  return out;
}

// The window of that title, or else the first whose title holds it.
Window FindWindow(const std::string& part) {
  Window found = 0;
  for (Window w : TopLevels()) {
    const std::string title = Title(w);
    if (title == part) return w;
    if (!found && title.find(part) != std::string::npos) found = w;
  }
  return found;
}

// A mapped top-level window of the spawned program's (0: none yet), for the pings.
Window ProgramWindow() {
  if (pid <= 0) return 0;
  for (Window w : TopLevels()) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long owner = 0;
    if (XGetWindowProperty(display, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
      if (count == 1 && format == 32) owner = *reinterpret_cast<long*>(data);
      XFree(data);
    }
    if (owner == pid) return w;
  }
  return 0;
}

void SendPing(Window w, long serial) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = wmProtocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(netWmPing);
  e.xclient.data.l[1] = serial;  // the timestamp field: the reply carries it back
  e.xclient.data.l[2] = static_cast<long>(w);
  XSendEvent(display, w, False, NoEventMask, &e);
  XFlush(display);
}

bool Running() { return pid > 0 && kill(pid, 0) == 0; }

// The processor time the application has spent on its work, in ms, as the scheduler counts
// each thread's run time (to the nanosecond, in /proc/<pid>/task/<tid>/schedstat), less Qt's X
// event reader, which reads the probe's own requests. Not the clock-tick counts of
// /proc/<pid>/stat: this kernel charges each 4 ms tick whole to the thread running at it, and
// the main thread answering a request every 5 ms drifted into step with the tick now and then,
// so that for seconds it read as 30-40% of a core while it used a few percent. A thread that
// ends between two samples takes its last moments with it. Threads named as set by Besides are
// left out too: work the window does not wait for (a copy of the business) is no wait of its.
class WorkTime {
public:
  void Besides(std::string name) { besides_ = std::move(name); }
  double Ms() {
    if (of_ != pid) {
      of_ = pid;
      threads_.clear();
      ms_ = 0;
    }
    if (pid <= 0) return 0;
    last_.clear();
    std::map<std::string, long long> seen;  // each thread's run time, in ns
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task/", ignored)) {
      const std::string tid = task.path().filename().string();
      // Read each time: a thread names itself once it runs, and the main thread's name is the
      // probe's until the program is started in it.
      std::string name;
      std::ifstream comm(task.path() / "comm");
      std::getline(comm, name);
      std::ifstream schedstat(task.path() / "schedstat");
      long long ns = 0;
      if (!(schedstat >> ns)) continue;  // ended meanwhile
      const auto known = threads_.find(tid);
      const long long before = known == threads_.end() ? 0 : known->second;  // a new thread's time is all new
      if (name != "QXcbEventQueue" && (besides_.empty() || name != besides_)) {
        const double worked = double(ns - before) / 1e6;
        ms_ += worked;
        if (worked >= 1) last_ += name + "/" + tid + " " + std::to_string(int(worked)) + " ms  ";
      }
      seen.emplace(tid, ns);
    }
    threads_ = std::move(seen);
    return ms_;
  }
  // The threads that worked a millisecond or more in the last sample, and how long.
  const std::string& LastSample() const { return last_; }

private:
  pid_t of_ = 0;
  std::string besides_;
  std::map<std::string, long long> threads_;  // run time at the last sample, by thread id
  double ms_ = 0;
  std::string last_;
};

double StatusMB(const char* field) {
  if (pid <= 0) return -1;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  }
  return -1;
}

void ResetPeak() {
  if (pid <= 0) return;
  std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

bool SendKeys(const std::string& spec) {
  // "ctrl+shift+a": modifiers pressed in order, the key, then released in reverse.
  std::vector<KeyCode> codes;
  std::stringstream parts(spec);
  std::string part;
  while (std::getline(parts, part, '+')) {
    std::string name = part;
    if (name == "ctrl") name = "Control_L";
    if (name == "shift") name = "Shift_L";
    if (name == "alt") name = "Alt_L";
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (!code) return false;
    codes.push_back(code);
  }
  for (KeyCode c : codes) XTestFakeKeyEvent(display, c, True, CurrentTime);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(display, *it, False, CurrentTime);
  XFlush(display);
  return true;
}

bool Click(const std::string& part, int x, int y) {
  const Window w = FindWindow(part);
  if (!w) return false;
  int rx = 0;
  int ry = 0;
  Window child = 0;
  XTranslateCoordinates(display, w, root, x, y, &rx, &ry, &child);
  XTestFakeMotionEvent(display, -1, rx, ry, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
  return true;
}

struct Watching {
  Clock::time_point start;
  double last = -1;
  double unanswered = 0;
  int pings = 0;
  std::set<std::string> opened;
  // Each window opened meanwhile, and when it was first drawn (its first damage after mapping).
  std::map<Window, std::string> newWindows;
  std::map<std::string, double> firstDrawn;
  // A place to watch for ink: the first time a damage there leaves a dark pixel in it.
  Window inkWindow = 0;
  int inkX = 0, inkY = 0, inkWidth = 0, inkHeight = 0;
  double ink = -1;
  double busy = -1;  // the last time the application was busy
  double exited = -1;  // when the program was seen gone
  std::string besides;  // the name of threads whose work does not count as busy ("": none)
  std::string until;  // a part of the title of a window that must have been drawn before the end ("": none)
};

// Whether the place holds a dark pixel (text drawn there).
bool HasInk(const Watching& w) {
  XImage* image = XGetImage(display, w.inkWindow, w.inkX, w.inkY, w.inkWidth, w.inkHeight, AllPlanes, ZPixmap);
  if (!image) return false;
  bool dark = false;
  for (int y = 0; y < w.inkHeight && !dark; ++y) {
    for (int x = 0; x < w.inkWidth && !dark; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      dark = ((p >> 16 & 0xff) + (p >> 8 & 0xff) + (p & 0xff)) < 3 * 48;
    }
  }
  XDestroyImage(image);
  return dark;
}

// Runs the X event loop until nothing has been damaged for quiet ms (or timeout), pinging.
void WatchUntilDrawn(Watching& w, double quietMs, double timeoutMs) {
  static WorkTime work;
  static long serial = 0;
  work.Besides(w.besides);
  Window pinged = ProgramWindow();
  Clock::time_point lookedForWindow = Clock::now();
  std::deque<std::pair<double, double>> samples;  // ms since the action, work time
  double lastGrowth = 0;  // the last sample in which the application worked
  Clock::time_point lastSample{};
  Clock::time_point pingSent{};
  bool pingOut = false;
  const int fd = ConnectionNumber(display);
  for (;;) {
    const auto now = Clock::now();
    const double elapsed = MsSince(w.start, now);
    // Work that draws nothing (the rest of a long list read behind its first screenful) keeps
    // the application busy: busy means 30% of a core or more over the last 100 ms, and it was
    // busy until the last sample in which it worked (not until the window's end, which would
    // count up to 100 ms of quiet after the work).
    if (w.exited < 0 && pid > 0 && !Running()) {
      w.exited = elapsed;
      if (debug && pingOut) std::fprintf(stderr, "%.1f exited, a ping out %.1f ms\n", elapsed, MsSince(pingSent, now));
      pingOut = false;  // no answer comes from a program that is gone
      pinged = 0;
    }
    if (MsSince(lastSample, now) >= 10) {
      const double worked = work.Ms();
      // A sample in which it used 30% of the time since the one before counts as work.
      if (!samples.empty() && worked - samples.back().second >= 0.3 * MsSince(lastSample, now)) {
        lastGrowth = elapsed;
        // Work long after the last drawing: which threads did it.
        if (debug && w.last >= 0 && elapsed > w.last + 100) std::fprintf(stderr, "%.1f work %s\n", elapsed, work.LastSample().c_str());
      }
      samples.emplace_back(elapsed, worked);
      while (samples.size() > 1 && samples.front().first < elapsed - 100) samples.pop_front();
      if (samples.back().second - samples.front().second >= 30) w.busy = lastGrowth;
      lastSample = now;
    }
    // Nothing drawn and nothing worked on for quiet ms while the application answers: the
    // result is drawn (or the action drew nothing, and drawn_ms stays -1).
    const double sinceDamage = w.last < 0 ? elapsed : elapsed - w.last;
    const double sinceBusy = w.busy < 0 ? elapsed : elapsed - w.busy;
    const bool arrived = w.until.empty() || std::any_of(w.firstDrawn.begin(), w.firstDrawn.end(), [&](const auto& drawn) {
      return drawn.first.find(w.until) != std::string::npos;
    });
    if (sinceDamage >= quietMs && sinceBusy >= quietMs && !pingOut && arrived) break;
    if (elapsed >= timeoutMs) break;
    if (pingOut) w.unanswered = std::max(w.unanswered, MsSince(pingSent, now));
    if (!pinged && w.exited < 0 && MsSince(lookedForWindow, now) >= 20) {  // its first window may come later
      pinged = ProgramWindow();
      lookedForWindow = now;
    }
    if (!pingOut && pinged && MsSince(pingSent, now) >= 5) {
      SendPing(pinged, ++serial);
      pingSent = Clock::now();
      pingOut = true;
    }
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
      const double at = MsSince(w.start, Clock::now());
      if (e.type == damageEvent + XDamageNotify) {
        const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
        if (debug) std::fprintf(stderr, "%.1f damage %d,%d %dx%d\n", at, d.area.x, d.area.y, d.area.width, d.area.height);
        // A text field's blinking cursor redraws a narrow strip twice a second; it is no result.
        if (d.area.width <= 10 && d.area.height <= 30) continue;
        if (const auto opened = w.newWindows.find(d.drawable); opened != w.newWindows.end())
          w.firstDrawn.emplace(opened->second, at);
        if (w.ink < 0 && d.drawable == w.inkWindow && d.area.x < w.inkX + w.inkWidth && w.inkX < d.area.x + d.area.width &&
            d.area.y < w.inkY + w.inkHeight && w.inkY < d.area.y + d.area.height && HasInk(w)) {
          w.ink = at;
        }
        w.last = at;
      } else if (e.type == MapNotify) {
        Watch(e.xmap.window);
        w.opened.insert(Title(e.xmap.window));
        w.newWindows.emplace(e.xmap.window, Title(e.xmap.window));
        w.last = at;  // a new window is not yet drawn, but the wait goes on until it is
      } else if (e.type == DestroyNotify) {
        watched.erase(e.xdestroywindow.window);  // its damage went with it; a new window may reuse the id
        if (e.xdestroywindow.window == pinged) {  // another window of the program's takes the pings
          pinged = 0;
          pingOut = false;
        }
      } else if (e.type == UnmapNotify && e.xunmap.window == pinged) {
        if (debug && pingOut) std::fprintf(stderr, "%.1f unmapped, a ping out %.1f ms\n", at, MsSince(pingSent, Clock::now()));
        pinged = 0;
        pingOut = false;
      } else if (e.type == ClientMessage && pingOut && e.xclient.message_type == wmProtocols &&
                 static_cast<Atom>(e.xclient.data.l[0]) == netWmPing && e.xclient.data.l[1] == serial) {
        const double trip = MsSince(pingSent, Clock::now());
        if (debug && trip > 50) std::fprintf(stderr, "%.1f unanswered %.1f ms\n", at, trip);
        w.unanswered = std::max(w.unanswered, trip);
        pingOut = false;
        ++w.pings;
      }
    }
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 1);
  }
}

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

bool Spawn(std::istringstream& in) {
  std::vector<std::string> args;
  std::string a;
  while (in >> std::quoted(a)) args.push_back(a);
  if (args.empty()) return false;
  std::vector<char*> argv;
  for (auto& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  pid = child;
  return child > 0;
}

void Measure(std::istringstream& in) {
  double quiet = 0;
  double timeout = 0;
  std::string action;
  in >> quiet >> timeout >> action;
  Watching w;
  if (action == "besides") in >> std::quoted(w.besides) >> action;
  if (action == "until") in >> std::quoted(w.until) >> action;
  if (action == "ink") {
    std::string part;
    in >> std::quoted(part) >> w.inkX >> w.inkY >> w.inkWidth >> w.inkHeight >> action;
    w.inkWindow = FindWindow(part);
  }
  XSync(display, False);
  while (XPending(display)) {  // damage from before the action is not the action's
    XEvent e;
    XNextEvent(display, &e);
    if (e.type == DestroyNotify) watched.erase(e.xdestroywindow.window);
  }
  for (Window top : TopLevels()) Watch(top);
  XSync(display, False);
  const double before = StatusMB("VmRSS");
  ResetPeak();
  w.start = Clock::now();
  // The steady clock is the system's monotonic one: a profile recorded with that clock lines up.
  if (debug) std::fprintf(stderr, "action at %.6f s (monotonic)\n", std::chrono::duration<double>(w.start.time_since_epoch()).count());
  bool sent = true;
  if (action == "key") {
    std::string spec;
    in >> spec;
    sent = SendKeys(spec);
  } else if (action == "focus-key") {
    // The keyboard given to a window, as a click on it gives it without a window manager, then
    // the keys: typed into a window that may be behind a box.
    std::string part;
    std::string spec;
    in >> std::quoted(part) >> spec;
    const Window w = FindWindow(part);
    sent = w != 0;
    if (sent) {
      XSetInputFocus(display, w, RevertToParent, CurrentTime);
      XSync(display, False);
      sent = SendKeys(spec);
    }
  } else if (action == "click") {
    std::string part;
    int x = 0;
    int y = 0;
    in >> std::quoted(part) >> x >> y;
    sent = Click(part, x, y);
  } else if (action == "spawn") {
    sent = Spawn(in);
  } else if (action == "signal") {
    int number = 0;
    in >> number;
    sent = Running() && kill(pid, number) == 0;
  } else if (action != "watch") {  // "watch" sends nothing: it times what the program does meanwhile
    sent = false;
  }
  if (!sent) {
    std::cout << "{\"error\": " << Json("could not send " + action) << "}" << std::endl;
    return;
  }
  WatchUntilDrawn(w, quiet, timeout);
  std::cout << "{\"pid\": " << pid << ", \"ink_ms\": " << w.ink << ", \"drawn_ms\": " << w.last
            << ", \"done_ms\": " << std::max(w.last, w.busy) << ", \"unanswered_ms\": " << w.unanswered
            << ", \"pings\": " << w.pings << ", \"exited_ms\": " << w.exited << ", \"rss_before_mb\": " << before
            << ", \"rss_peak_mb\": " << StatusMB("VmHWM") << ", \"rss_after_mb\": " << StatusMB("VmRSS")
            << ", \"timed_out\": " << (MsSince(w.start, Clock::now()) >= timeout ? "true" : "false")
            << ", \"opened\": [";
  bool comma = false;
  for (const auto& t : w.opened) {
    std::cout << (comma ? ", " : "") << Json(t);
    comma = true;
  }
  std::cout << "], \"first_drawn_ms\": {";
  comma = false;
  for (const auto& [title, at] : w.firstDrawn) {
    std::cout << (comma ? ", " : "") << Json(title) << ": " << at;
    comma = true;
  }
  std::cout << "}}" << std::endl;
}

void Shot(const std::string& file) {
  XWindowAttributes a;
  XGetWindowAttributes(display, root, &a);
  XImage* image = XGetImage(display, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  bool saved = false;
  if (image) {
    QImage picture(a.width, a.height, QImage::Format_RGB32);
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) picture.setPixel(x, y, 0xff000000u | XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    saved = picture.save(QString::fromStdString(file));
  }
  std::cout << "{\"saved\": " << (saved ? "true" : "false") << "}" << std::endl;
}

void Differs(const std::string& first, const std::string& second) {
  const QImage a(QString::fromStdString(first));
  const QImage b(QString::fromStdString(second));
  long pixels = -1;
  if (!a.isNull() && a.size() == b.size()) {
    pixels = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) pixels += a.pixel(x, y) != b.pixel(x, y);
    }
  }
  std::cout << "{\"pixels\": " << pixels << "}" << std::endl;
}

}  // namespace

// A window can go between listing it and asking about it (a message box closing, a program
// ending): the request fails, and the probe goes on without that window.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

int main() {
  signal(SIGCHLD, SIG_IGN);  // a spawned application that ends is reaped by the kernel
  XSetErrorHandler(IgnoreError);
  display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "waits_probe: no X display\n");
    return 1;
  }
  int major = 0;
  int minor = 0;
  int ev = 0;
  int er = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError) || !XTestQueryExtension(display, &ev, &er, &major, &minor)) {
    std::fprintf(stderr, "waits_probe: the X server lacks DAMAGE or XTEST\n");
    return 1;
  }
  root = DefaultRootWindow(display);
  wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  netWmPing = XInternAtom(display, "_NET_WM_PING", False);
  netWmPid = XInternAtom(display, "_NET_WM_PID", False);
  netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  utf8String = XInternAtom(display, "UTF8_STRING", False);
  // New top-levels are seen as they map. The answers to pings come to the root window: Qt
  // sends them to those who select its structure (not its substructure) or redirect it.
  XSelectInput(display, root, SubstructureNotifyMask | StructureNotifyMask);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "measure") {
      Measure(in);
    } else if (command == "shot") {
      std::string file;
      in >> std::quoted(file);
      Shot(file);
    } else if (command == "differs") {
      std::string first;
      std::string second;
      in >> std::quoted(first) >> std::quoted(second);
      Differs(first, second);
    } else if (!command.empty()) {
      std::cout << "{\"error\": " << Json("unknown command " + command) << "}" << std::endl;
    }
  }
  XCloseDisplay(display);
  return 0;
}
