#pragma once
// The transport of the network library: build a request, send it through a hub, get a promise that is
// resolved (never rejected) with a RespAction.
//
//   auto client = std::make_shared<NetLayer::BaseHttpClient>();
//   NetLayer::MultiRequestHub hub(8);
//   auto request = NetLayer::RequestBuilder::Create("/api/v1/time").SetQuery("zone", 8)
//                      .CreateWebRequest("http://127.0.0.1:8080", 10);   // 10 s of real time
//   request->promise.Then([](const NetLayer::WebResponse& r) {
//     if (r.action == NetLayer::RespAction::TRUE) Use(r.request->request->responseCode(), r.request->request->text());
//   });
//   hub.SendInternal(client, request);                              // background: at most 8 in flight
//   NetLayer::SyncRequestHub::Instance().HandleSend(client, other); // blocking: one at a time, interrupts
//
// Everything runs on the main thread: the routines on the "HttpClientLayer" object, the transfers in the
// engine's per-frame HTTP poll. TRUE means an answer arrived; its HTTP status (request->responseCode(),
// request->isHttpError()) is the caller's to judge.

#include "net/transport/HostFace.hpp"
#include "net/transport/HttpClient.hpp"
#include "net/transport/RequestBuilder.hpp"
#include "net/transport/RequestHub.hpp"
#include "net/transport/RespAction.hpp"
#include "net/transport/WebRequest.hpp"
