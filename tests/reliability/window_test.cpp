// The real game window on a virtual X display (Xvfb, started here), driven from outside with real
// X events as a player and a window manager would: resized (the portrait screen letterboxed), F11
// twice (full screen and back), the focus taken away (the game pauses and saves) and closed (the
// game saves and exits 0). Every process started here is killed and reaped on every path.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "reliability/reliability_support.h"

// After every other header: X11's macros (None, Bool, Status) would break them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace reliability {
namespace {

using Clock = std::chrono::steady_clock;

// Bounds on how long the real processes may take (the game under the sanitizers starts slowly);
// the test waits on events and only gives up at these.
constexpr double kStartSeconds = 120;
constexpr double kStepSeconds = 30;
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// A child process with its output in a file; ended and reaped when the object goes unless it
// was reaped before.
class Child {
 public:
  // Runs `argv` (looked up on PATH) with this process's environment plus `env` ("NAME=value",
  // replacing a variable of the same name). `inherit` stays open in the child.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
        const fs::path& output, int inherit = -1) {
    std::vector<std::string> environment = env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      const std::string_view name = text.substr(0, text.find('=') + 1);
      const bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string& e) {
        return std::string_view(e).substr(0, e.find('=') + 1) == name;
      });
      if (!replaced) environment.emplace_back(text);
    }
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      // Gone with the test, even when the test itself dies.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(out, 2);
      if (inherit >= 0) ::fcntl(inherit, F_SETFD, 0);
      ::execvpe(args[0], args.data(), envp.data());
      constexpr char kCannotRun[] = "cannot run ";
      [[maybe_unused]] ssize_t said = ::write(2, kCannotRun, sizeof kCannotRun - 1);
      said = ::write(2, args[0], std::strlen(args[0]));
      said = ::write(2, "\n", 1);
      ::_exit(127);
    }
    ::close(out);
    ::close(in);
    if (pid_ > 0) pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  }
  // Asked to end (SIGTERM: Xvfb then removes its lock file), killed when it does not in time.
  ~Child() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGTERM);
      if (!Exited(5)) {
        ::kill(pid_, SIGKILL);
        int raw = 0;
        while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
      }
    }
    if (pidfd_ >= 0) ::close(pidfd_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  bool Started() const { return pid_ > 0 && pidfd_ >= 0; }

  // Its exit status (128 + the signal that ended it) once it has ended, waiting up to `seconds`
  // on its process descriptor; nothing while it runs.
  std::optional<int> Exited(double seconds = 0) {
    if (status_ || !Started()) return status_;
    pollfd ended{pidfd_, POLLIN, 0};
    if (::poll(&ended, 1, static_cast<int>(seconds * 1000)) <= 0) return std::nullopt;
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) != pid_) return std::nullopt;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int pidfd_ = -1;
  std::optional<int> status_;
};

// An X server of its own on a free display number, which it picks and writes to a pipe once it
// takes clients.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const fs::path& log) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    const std::string size =
        std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]),
                                             "-screen", "0", size, "-nolisten", "tcp"},
                    std::vector<std::string>{}, log, fds[1]);
    ::close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline && (number.empty() || number.back() != '\n')) {
      pollfd ready{fds[0], POLLIN, 100};
      if (::poll(&ready, 1, 100) <= 0) continue;
      char chunk[16];
      const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
      if (n <= 0) break;  // the server ended (or never started)
      number.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (!number.empty() && number.back() == '\n') {
      number.pop_back();
      name_ = ":" + number;
    }
  }
  // Empty when no server could be started.
  const std::string& Name() const { return name_; }

 private:
  std::optional<Child> server_;
  std::string name_;
};

// Windows come and go while the game starts (SDL makes and drops helper windows): an error about
// one that is gone is not the test's failure.
int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

// What a window shows: its size and the box of its non-black pixels (right and bottom exclusive;
// empty when all is black).
struct Shown {
  int width = 0, height = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
};

std::string Describe(const Shown& s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height) + " window, picture at x " +
         std::to_string(s.left) + ".." + std::to_string(s.right) + ", y " + std::to_string(s.top) +
         ".." + std::to_string(s.bottom);
}

// The portrait screen scaled to fit the window, centred: the rest are black bars. True when the
// picture fills exactly that box (two pixels of rounding either way).
bool Letterboxed(const Shown& s) {
  const double scale = std::min(s.width / 1080.0, s.height / 1920.0);
  const double w = 1080 * scale, h = 1920 * scale;
  const double x = (s.width - w) / 2, y = (s.height - h) / 2;
  auto near = [](double got, double want) { return got >= want - 2 && got <= want + 2; };
  return !s.Empty() && near(s.left, x) && near(s.right, x + w) && near(s.top, y) &&
         near(s.bottom, y + h);
}

class RealWindow : public testing::Test {
 protected:
  void SetUp() override {
    display_.emplace(folder_.Path() / "xvfb.log");
    if (display_->Name().empty()) {
      GTEST_SKIP() << "Xvfb could not start (scripts/setup installs xvfb): "
                   << e2e::ReadAll(folder_.Path() / "xvfb.log");
    }
    x_ = XOpenDisplay(display_->Name().c_str());
    ASSERT_NE(x_, nullptr) << "cannot connect to Xvfb on " << display_->Name();
    XSetErrorHandler(&IgnoreXErrors);
    root_ = DefaultRootWindow(x_);
    // The requests a client makes of the window manager (full screen) are sent to the root.
    XSelectInput(x_, root_, SubstructureNotifyMask);
    netWmState_ = XInternAtom(x_, "_NET_WM_STATE", False);
    fullscreenAtom_ = XInternAtom(x_, "_NET_WM_STATE_FULLSCREEN", False);
    XSync(x_, False);
  }
  void TearDown() override {
    game_.reset();  // before its display
    if (x_ != nullptr) XCloseDisplay(x_);
    display_.reset();
  }

  // SDL's software renderer drawing straight to the window: the game's own code as with any
  // other renderer, and no GL driver of the machine loaded (Mesa's software GL leaks at exit, and
  // once it is unloaded the sanitizer cannot tell its leaks from ours).
  void StartGame() {
    const fs::path& dir = folder_.Path();
    game_.emplace(std::vector<std::string>{MERGETD_BINARY, "--data-dir", Data().string(),
                                           "--offline", "--report", (dir / "report.json").string()},
                  std::vector<std::string>{"DISPLAY=" + display_->Name(), "SDL_VIDEODRIVER=x11",
                                           "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software",
                                           "SDL_FRAMEBUFFER_ACCELERATION=0",
                                           "XDG_DATA_HOME=" + (dir / "xdg-data").string(),
                                           "XDG_STATE_HOME=" + (dir / "xdg-state").string()},
                  dir / "game.out");
    ASSERT_TRUE(game_->Started());
  }
  fs::path Data() const { return folder_.Path() / "data"; }
  std::string GameOutput() const { return e2e::ReadAll(folder_.Path() / "game.out"); }

  // Serves X events and calls `done` until it holds, the game ends or `seconds` pass. Waits on
  // the X connection, at most 20 ms at a time (the picture changes without telling this client).
  bool Eventually(double seconds, const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
      ServeEvents();
      if (done()) return true;
      if (Clock::now() >= deadline || game_->Exited()) return false;
      pollfd ready{ConnectionNumber(x_), POLLIN, 0};
      ::poll(&ready, 1, 20);
    }
  }

  // The window manager's part this test plays: full-screen requests are granted (the window
  // covers the screen) and their end puts the window back where it was.
  void ServeEvents() {
    while (XPending(x_) > 0) {
      XEvent event;
      XNextEvent(x_, &event);
      if (event.type != ClientMessage || event.xclient.message_type != netWmState_) continue;
      const long action = event.xclient.data.l[0];  // 0 remove, 1 add, 2 toggle
      if (static_cast<Atom>(event.xclient.data.l[1]) != fullscreenAtom_ &&
          static_cast<Atom>(event.xclient.data.l[2]) != fullscreenAtom_) {
        continue;
      }
      const Window w = event.xclient.window;
      const bool on = action == 1 || (action == 2 && !fullscreen_);
      fullscreenRequests_.push_back(on);
      if (on && !fullscreen_) {
        XWindowAttributes a{};
        XGetWindowAttributes(x_, w, &a);
        beforeFullscreen_ = {a.x, a.y, a.width, a.height};
        XMoveResizeWindow(x_, w, 0, 0, kScreenWidth, kScreenHeight);
        XChangeProperty(x_, w, netWmState_, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&fullscreenAtom_), 1);
      } else if (!on && fullscreen_) {
        XMoveResizeWindow(x_, w, beforeFullscreen_.x, beforeFullscreen_.y,
                          static_cast<unsigned>(beforeFullscreen_.width),
                          static_cast<unsigned>(beforeFullscreen_.height));
        XChangeProperty(x_, w, netWmState_, XA_ATOM, 32, PropModeReplace, nullptr, 0);
      }
      fullscreen_ = on;
      XFlush(x_);
    }
  }

  // The game's top-level window on screen (by its _NET_WM_PID), or 0.
  Window GameWindow() {
    const Atom pidAtom = XInternAtom(x_, "_NET_WM_PID", False);
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x_, root_, &rootReturn, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      XWindowAttributes a{};
      if (!XGetWindowAttributes(x_, children[i], &a) || a.map_state != IsViewable) continue;
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* value = nullptr;
      if (XGetWindowProperty(x_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                             &items, &after, &value) == Success &&
          value != nullptr && items == 1 && format == 32 &&
          static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == game_->Pid()) {
        found = children[i];
      }
      if (value != nullptr) XFree(value);
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // Starts the game and waits for its window to show a picture.
  Window AwaitGameWindow() {
    StartGame();
    Window window = 0;
    Shown last;
    const bool shown = Eventually(kStartSeconds, [&] {
      window = GameWindow();
      last = Look(window);
      return window != 0 && !last.Empty();
    });
    XWindowAttributes a{};
    if (window != 0) XGetWindowAttributes(x_, window, &a);
    EXPECT_TRUE(shown) << "the game showed no picture (window " << window << " at " << a.x << ","
                       << a.y << ": " << Describe(last) << ")\n"
                       << GameOutput();
    if (!shown) return 0;
    // The keyboard goes to the game from here on: no focus change of its own (the pointer
    // moving over the window) until the test takes it away.
    XSetInputFocus(x_, window, RevertToParent, CurrentTime);
    return window;
  }

  // Closes the window as a window manager does and waits for the game to quit: its exit status.
  std::optional<int> Close(Window window) {
    XClientMessageEvent close{};
    close.type = ClientMessage;
    close.window = window;
    close.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
    close.format = 32;
    close.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
    close.data.l[1] = CurrentTime;
    XSendEvent(x_, window, False, NoEventMask, reinterpret_cast<XEvent*>(&close));
    XFlush(x_);
    std::optional<int> status;
    Eventually(kStepSeconds, [&] { return (status = game_->Exited()).has_value(); });
    return status;
  }

  // The window placement the game kept in its store ("(none)" for a missing key).
  std::string Kept(const char* key) {
    const Rows saved = ReadRows(Data() / "prefs.db");
    auto it = saved.values.find(key);
    return it == saved.values.end() ? std::string("(none)") : it->second;
  }

  // The window's pixels as the X server holds them.
  Shown Look(Window w) {
    Shown s;
    XWindowAttributes a{};
    if (w == 0 || !XGetWindowAttributes(x_, w, &a)) return s;
    s.width = a.width;
    s.height = a.height;
    XImage* image = XGetImage(x_, w, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (image == nullptr) return s;
    s.left = a.width;
    s.top = a.height;
    for (int py = 0; py < a.height; ++py) {
      for (int px = 0; px < a.width; ++px) {
        if ((XGetPixel(image, px, py) & 0xffffff) == 0) continue;
        s.left = std::min(s.left, px);
        s.right = std::max(s.right, px + 1);
        s.top = std::min(s.top, py);
        s.bottom = std::max(s.bottom, py + 1);
      }
    }
    XDestroyImage(image);
    return s;
  }

  // Waits until the window is `width` x `height` and shows the screen letterboxed in it.
  void ExpectLetterboxed(Window w, int width, int height, const std::string& when) {
    Shown last;
    const bool shown = Eventually(kStepSeconds, [&] {
      last = Look(w);
      return last.width == width && last.height == height && Letterboxed(last);
    });
    EXPECT_TRUE(shown) << when << ": " << Describe(last) << "\n" << GameOutput();
  }

  // A key pressed and released on the keyboard, through the XTEST extension.
  void PressKey(KeySym key) {
    const KeyCode code = XKeysymToKeycode(x_, key);
    XTestFakeKeyEvent(x_, code, True, CurrentTime);
    XTestFakeKeyEvent(x_, code, False, CurrentTime);
    XFlush(x_);
  }

  // Waits until the test's window manager has seen `count` full-screen requests.
  bool AwaitFullscreenRequests(std::size_t count) {
    return Eventually(kStepSeconds, [&] { return fullscreenRequests_.size() >= count; });
  }

  Folder folder_;
  std::optional<VirtualDisplay> display_;
  std::optional<Child> game_;
  Display* x_ = nullptr;
  Window root_ = 0;
  Atom netWmState_ = 0, fullscreenAtom_ = 0;
  bool fullscreen_ = false;
  struct {
    int x, y, width, height;
  } beforeFullscreen_{};
  std::vector<bool> fullscreenRequests_;
};

TEST_F(RealWindow, LetterboxedFullScreenPausedOnFocusLossAndSavedOnClose) {
  int hasTest = 0, major = 0, minor = 0;
  ASSERT_TRUE(XTestQueryExtension(x_, &hasTest, &hasTest, &major, &minor)) << "no XTEST";
  const Window window = AwaitGameWindow();
  ASSERT_NE(window, 0u);

  struct Size {
    int width, height;
    const char* what;
  };
  // Moved as well (off the screen's corner: SDL 2 takes a first move of a window to 0,0 for no
  // move, as it starts from there).
  for (const Size& size : {Size{960, 540, "a landscape window: bars left and right"},
                           Size{400, 1000, "a narrow window: bars above and below"}}) {
    XMoveResizeWindow(x_, window, 20, 12, static_cast<unsigned>(size.width),
                      static_cast<unsigned>(size.height));
    ExpectLetterboxed(window, size.width, size.height, size.what);
  }

  PressKey(XK_F11);
  ASSERT_TRUE(AwaitFullscreenRequests(1)) << "F11 asked for no full screen\n" << GameOutput();
  EXPECT_TRUE(fullscreenRequests_[0]);
  ExpectLetterboxed(window, kScreenWidth, kScreenHeight, "full screen");
  PressKey(XK_F11);
  ASSERT_TRUE(AwaitFullscreenRequests(2)) << "the second F11 did not leave full screen";
  EXPECT_FALSE(fullscreenRequests_[1]);
  ExpectLetterboxed(window, 400, 1000, "back from full screen");

  // The focus to another window: the game pauses, saves and keeps a backup (written only at a
  // pause, at quitting and every ten minutes of play).
  EXPECT_FALSE(fs::exists(Data() / "prefs.db.bak")) << "a backup before any pause";
  const Window other = XCreateSimpleWindow(x_, root_, 900, 900, 20, 20, 0, 0, 0);
  XMapWindow(x_, other);
  XSync(x_, False);
  XSetInputFocus(x_, other, RevertToParent, CurrentTime);
  XFlush(x_);
  EXPECT_TRUE(Eventually(kStepSeconds, [&] { return fs::exists(Data() / "prefs.db.bak"); }))
      << "no save on losing the focus\n"
      << GameOutput();
  const Rows paused = ReadRows(Data() / "prefs.db.bak");
  EXPECT_TRUE(paused.ok);

  // Closed as a window manager closes a window: the game saves and quits.
  const std::optional<int> status = Close(window);
  ASSERT_TRUE(status.has_value()) << "the game did not quit when its window was closed";
  EXPECT_EQ(*status, 0) << GameOutput();
  EXPECT_NE(e2e::ReadAll(folder_.Path() / "report.json").find("\"levels_won\""), std::string::npos);
  // The windowed size is kept for the next start, not the full screen's.
  EXPECT_EQ(Kept("window.x"), "20");
  EXPECT_EQ(Kept("window.y"), "12");
  EXPECT_EQ(Kept("window.width"), "400");
  EXPECT_EQ(Kept("window.height"), "1000");
  EXPECT_EQ(Kept("window.fullscreen"), "0");

  // The next start opens the window as it was left; quitting in full screen keeps that too,
  // with the windowed size to come back to.
  const Window again = AwaitGameWindow();
  ASSERT_NE(again, 0u);
  ExpectLetterboxed(again, 400, 1000, "the next start");
  PressKey(XK_F11);
  ASSERT_TRUE(AwaitFullscreenRequests(3)) << "F11 asked for no full screen\n" << GameOutput();
  ExpectLetterboxed(again, kScreenWidth, kScreenHeight, "full screen again");
  const std::optional<int> closed = Close(again);
  ASSERT_TRUE(closed.has_value()) << "the game did not quit when its window was closed";
  EXPECT_EQ(*closed, 0) << GameOutput();
  EXPECT_EQ(Kept("window.width"), "400");
  EXPECT_EQ(Kept("window.height"), "1000");
  EXPECT_EQ(Kept("window.fullscreen"), "1");
}

}  // namespace
}  // namespace reliability
