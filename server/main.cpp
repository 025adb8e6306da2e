// mergetd-server: the game server, as a program.
//
//   mergetd-server [--port N] [--db FILE] [--salt-file FILE]    serve until SIGINT or SIGTERM
//   mergetd-server [--db FILE] reply USER_ID TEXT               answer a player's support chat
//   mergetd-server [--db FILE] events [--user ID] [--name NAME] [--since T]
//                                                               print stored events (JSON lines)
//
// Exit status: 0 after a normal run, 1 when the database, the salt or the port cannot be had,
// 2 for a bad command line.
#include <CLI/CLI.hpp>

#include <pthread.h>
#include <csignal>
#include <iostream>
#include <string>

#include "server/GameServer.h"

int main(int argc, char** argv) {
  CLI::App app{"mergetd-server - the game server of mergetd", "mergetd-server"};
  server::ServerOptions options;
  options.port = 7480;
  options.dbPath = "server.db";
  std::string saltFile = std::string(MERGETD_RESOURCE_DIR) + "/Config/Settings.json";
  app.add_option("--port", options.port, "Port to listen on (0: any free port)")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  app.add_option("--db", options.dbPath, "The SQLite file of the server's data")
      ->capture_default_str();
  app.add_option("--salt-file", saltFile,
                 "File with the signing salt: a JSON object with \"request_salt\", or the salt")
      ->capture_default_str();
  std::string replyUser, replyText;
  CLI::App* reply = app.add_subcommand("reply", "Answer a player's support chat and exit");
  reply->add_option("USER_ID", replyUser, "The player's user id")->required();
  reply->add_option("TEXT", replyText, "The answer")->required();
  // Options of the program may also follow a subcommand ("events --db FILE").
  app.fallthrough();
  std::string eventUser, eventName, eventSince;
  CLI::App* events = app.add_subcommand("events", "Print the stored events as JSON lines and exit");
  events->add_option("--user", eventUser, "Only this user's events");
  events->add_option("--name", eventName, "Only events of this name");
  events->add_option("--since", eventSince,
                     "Only events at or after this time (yyyy-MM-ddTHH:mm:ss.fffZ)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "mergetd-server: " << e.what() << "\n\n" << app.help();
    return 2;
  }

  std::string error;
  if (reply->parsed()) {
    if (!server::AddReply(options.dbPath, replyUser, replyText, server::WallClockMs(), &error)) {
      std::cerr << "mergetd-server: " << error << "\n";
      return 1;
    }
    return 0;
  }

  if (events->parsed()) {
    if (!server::PrintEvents(options.dbPath, eventUser, eventName, eventSince, std::cout, &error)) {
      std::cerr << "mergetd-server: " << error << "\n";
      return 1;
    }
    return 0;
  }

  auto salt = server::ReadSaltFile(saltFile, &error);
  if (!salt) {
    std::cerr << "mergetd-server: " << error << "\n";
    return 1;
  }
  options.salt = *salt;
  // Without the event key the collector refuses every upload; the rest still serves.
  if (auto key = server::ReadEventKeyFile(saltFile, &error)) {
    options.eventKey = *key;
  } else {
    std::cerr << "mergetd-server: " << error << "; event uploads are refused\n";
  }
  // The signals are taken by sigwait below, so every thread must leave them blocked.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  server::GameServer gameServer(options);
  if (!gameServer.Start(&error)) {
    std::cerr << "mergetd-server: " << error << "\n";
    return 1;
  }
  std::cout << "mergetd-server: serving " << gameServer.Url() << " with " << options.dbPath
            << std::endl;
  int signal = 0;
  sigwait(&stops, &signal);
  gameServer.Stop();
  return 0;
}
