<?php
// Stand-in API image hosts for the uploader description tests, run as the
// router script of PHP's built-in server. The first path segment picks one.
$path = parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH);
$mode = explode('/', trim($path, '/'))[0];
$headers = array_change_key_case(getallheaders(), CASE_LOWER);
$auth = $headers['authorization'] ?? '';
header('Content-Type: application/json; charset=utf-8');

function answer($status, $data) {
  http_response_code($status);
  echo json_encode($data, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE);
}

switch ($mode) {
  case 'api':
    if ($auth !== 'Bearer salainen') {
      answer(401, ['error' => ['message' => 'Väärä avain']]);
      break;
    }
    $file = $_FILES['image'] ?? null;
    if ($file === null || $file['error'] !== UPLOAD_ERR_OK) {
      answer(400, ['error' => ['message' => 'Ei kuvaa']]);
      break;
    }
    $md5 = md5_file($file['tmp_name']);
    answer(200, ['data' => [
      'link' => "https://i.example/$md5.jpg",
      'thumb' => "https://i.example/t/$md5.jpg",
      'delete' => "https://i.example/poista/$md5",
      'name' => $file['name'],
      'title' => $_POST['title'] ?? '',
      'album' => $_GET['album'] ?? '',
      'method' => $_SERVER['REQUEST_METHOD'],
    ]]);
    break;
  case 'error':
    answer(400, ['success' => false, 'error' => ['message' => 'Kuva on liian suuri']]);
    break;
  case 'put':
    $body = file_get_contents('php://input');
    if ($_SERVER['REQUEST_METHOD'] !== 'PUT' || ($headers['content-type'] ?? '') !== 'image/jpeg') {
      answer(400, ['error' => ['message' => 'Väärä pyyntö']]);
      break;
    }
    answer(201, ['url' => 'https://p.example/' . md5($body) . '.jpg', 'size' => strlen($body)]);
    break;
  case 'form':
    $md5 = md5(base64_decode($_POST['image'] ?? '', true));
    answer(200, ['data' => ['link' => "https://f.example/$md5.jpg", 'key' => $_POST['key'] ?? '']]);
    break;
  case 'redirect':
    // To another port of the loopback host, or to this one.
    $port = $_GET['to'] ?? '';
    http_response_code(intval($_GET['code'] ?? '302'));
    header("Location: http://127.0.0.1:$port/landing/");
    break;
  case 'landing':
    $seen = $auth === '' ? 'none' : 'present';
    answer(200, ['data' => ['link' => "https://i.example/landed.jpg?auth=$seen"]]);
    break;
  case 'text':
    header('Content-Type: text/html; charset=utf-8');
    header('X-Image-Id: Abc123');
    echo "<p>Valmis: <a href=\"https://i.example/Abc123.jpg\">kuva</a></p>";
    break;
  default:
    answer(404, ['error' => ['message' => 'ei löydy']]);
}
