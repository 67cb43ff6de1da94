hemushop_test(test_net
  core/net/UrlEncodeTest.cpp
  core/net/ReplyParserTest.cpp
  core/net/ServerRequestTest.cpp
  core/net/RequestFormsTest.cpp
)
