#pragma once
// What the game asks of the platform it runs on: opening an address, a store's review flow and
// a game-services account. Each is an interface with a desktop implementation, a null one for
// headless runs and CI, and a seam for the phone stores' native APIs (NativeServices.h).
#include <functional>
#include <memory>
#include <string>

namespace Quillon::Services {

// Asks the platform to open an address. True means the request was made, nothing more: which
// application shows it, and whether it does, is the platform's business.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool Open(const std::string& address) = 0;
};

// Only pages on the web over TLS and files we ship may be opened.
bool IsOpenableAddress(const std::string& address);

// SDL_OpenURL.
class SdlUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string& address) override;
};

class NullUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string&) override { return false; }
};

// A store's in-app review: ask for a flow, then launch it. Each completes later, once.
class ReviewService {
 public:
  struct FlowInfo {
    int id = 0;
  };
  using RequestDone = std::function<void(bool ok, FlowInfo info)>;
  using LaunchDone = std::function<void(bool ok)>;
  virtual ~ReviewService() = default;
  virtual void RequestFlow(RequestDone done) = 0;
  virtual void LaunchFlow(FlowInfo info, LaunchDone done) = 0;
};

// No store: every flow fails, so the prompt stays due and nothing is shown.
class NullReviewService final : public ReviewService {
 public:
  void RequestFlow(RequestDone done) override { done(false, {}); }
  void LaunchFlow(FlowInfo, LaunchDone done) override { done(false); }
};

// A game-services account: sign-in, progress reports, the achievements screen.
class GameService {
 public:
  using Done = std::function<void(bool ok)>;
  virtual ~GameService() = default;
  virtual void Authenticate(Done done) = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual void ShowAchievements() = 0;
  virtual void ReportProgress(const std::string& id, double percent, Done done) = 0;
};

// Never signs in, so nothing is reported and the achievements button stays hidden.
class NullGameService final : public GameService {
 public:
  void Authenticate(Done done) override { done(false); }
  bool IsAuthenticated() const override { return false; }
  void ShowAchievements() override {}
  void ReportProgress(const std::string&, double, Done done) override { done(false); }
};

struct PlatformServices {
  std::shared_ptr<UrlOpener> opener;
  std::shared_ptr<ReviewService> review;
  std::shared_ptr<GameService> games;

  // The null services until Install; never empty.
  static PlatformServices& Current();
  static void Install(PlatformServices services);
  static PlatformServices Null();
  // The in-game dialog, the local profile and SDL's opener.
  static PlatformServices Desktop();
};

// For tests: installs `services` and puts back what was there when it goes.
class ScopedPlatformServices {
 public:
  explicit ScopedPlatformServices(PlatformServices services);
  ~ScopedPlatformServices();
  ScopedPlatformServices(const ScopedPlatformServices&) = delete;
  ScopedPlatformServices& operator=(const ScopedPlatformServices&) = delete;

 private:
  PlatformServices saved_;
};

}  // namespace Quillon::Services
