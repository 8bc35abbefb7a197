/*
 * Runs the start call-back list and wraps the links whose owner may be absent, so callers need no
 * check of their own.
 */
#include "game/run/run_links.h"

#include <algorithm>

#include "engine/log.h"
#include "game/services/show_ad_tool.h"

int RunLinks::SubscribeStart(StartCallback callback) {
  int id = nextId_++;
  startCallbacks_.emplace_back(id, std::move(callback));
  return id;
}

void RunLinks::UnsubscribeStart(int id) {
  std::erase_if(startCallbacks_, [id](const auto& e) { return e.first == id; });
}

void RunLinks::FireStart() {
  // A call-back may subscribe or leave; walk a copy.
  auto list = startCallbacks_;
  // A call-back that is removed during the walk is still called this round, and one added waits
  // for the next start.
  for (auto& [id, cb] : list)
    if (cb) cb();
}

void RunLinks::Send(const std::string& body, Reply reply) {
  if (netSend) {
    netSend(body, std::move(reply));
    return;
  }
  // On this path the reply is dropped without being called.
  engine::Debug::Log("上传最高分(未连接排行服务)... " + body);
}

void RunLinks::Vibrate() {
  if (ShowAdTool* tool = ShowAdTool::Instance()) tool->Vibrate();
}

// nextId_ is not rewound, so an id from before the reset cannot remove a later subscriber.
void RunLinks::Reset() {
  uiExists = {};
  uiSetStartNum = {};
  uiShowBtn = {};
  uiShowDlg = {};
  uiSetDlgActive = {};
  uiDlgActive = {};
  uiDiamondsNum = {};
  uiSetDiamondsText = {};
  runHudExists = {};
  runHudInitInfo = {};
  netSend = {};
  imgAnimPlay = {};
  pigUpCreate = {};
  audioPoolCreate = {};
  startCallbacks_.clear();
}
