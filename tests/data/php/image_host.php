<?php
// Stand-in image host for the upload tests, run as the router script of
// PHP's built-in server. The first path segment picks how it answers.
$path = parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH);
$mode = explode('/', trim($path, '/'))[0];
header('Content-Type: text/html; charset=utf-8');

switch ($mode) {
  case 'ok':
    // Reports what arrived so that the test can compare it with what it sent.
    $file = $_FILES['imagefile'] ?? null;
    if ($file === null) {
      echo "ei tiedostoa\n";
      break;
    }
    $md5 = $file['error'] === UPLOAD_ERR_OK ? md5_file($file['tmp_name']) : '';
    echo "<html><body>\n";
    echo "md5=$md5\n";
    echo "size={$file['size']}\n";
    echo "error={$file['error']}\n";
    echo "name={$file['name']}\n";
    echo "type={$file['type']}\n";
    foreach ($_POST as $name => $value) {
      echo "field:$name=$value\n";
    }
    echo 'referer=' . ($_SERVER['HTTP_REFERER'] ?? '') . "\n";
    echo "<p>Kuva tallennettu, ID=1 <A HREF=\"http://kuvat.example/$md5.jpg\">";
    echo "<IMG SRC=\"http://kuvat.example/t/$md5.jpg\"></A></p>\n";
    echo "</body></html>\n";
    break;
  case 'fail':
    http_response_code(500);
    echo "Palvelinvirhe: levy täynnä";
    break;
  case 'latin':
    header('Content-Type: text/html; charset=iso-8859-1');
    echo "id=1 <a href=x>P\xe4iv\xe4\xe4</a>";
    break;
  case 'page':
    // Tells where the form went and the Referer it came with.
    $referer = $_SERVER['HTTP_REFERER'] ?? '';
    echo "id=1 <a href=$path?r=$referer>x</a>";
    break;
  case 'cp1252':
    header('Content-Type: text/html; charset=windows-1252');
    echo "id=1 <a href=x>\x80 \x84Hyv\xe4\x93</a>";
    break;
  case 'controls':
    echo "id=1 <a href=x>\x1b[2J\x07\x08\r\xc2\x9bvalmis</a>";
    break;
  case 'nomarker':
    echo "<html>Kuvaa ei hyväksytty</html>";
    break;
  case 'huge':
    echo str_repeat('x', 5 * 1024 * 1024);
    break;
  default:
    http_response_code(404);
    echo "ei löydy";
}
