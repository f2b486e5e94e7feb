#pragma once
// The listener's socket, shared by listener.cpp and server.cpp only.

#include <boost/asio/ip/tcp.hpp>

#include "lib/http/listener.h"

namespace http {

struct TcpListener::Impl {
    boost::asio::ip::tcp::acceptor acceptor;
};

}  // namespace http
